#!/usr/bin/env bash
# The game's message boxes under Xvfb: each is also one line "caption: text" on standard error,
# also where no box can be drawn (an X server without the core fonts), and a termination request
# while a box is up closes it and ends the program as closing it would.
# Usage: message_boxes.sh DIST_DIR BUILD_DIR
set -euo pipefail
dist=$(cd "${1:?usage: message_boxes.sh DIST_DIR BUILD_DIR}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/message-boxes-XXXXXX")
pids=()
game_pid=""
trap e2e_cleanup EXIT
case_name=""
fail() { echo "FAIL [$case_name]: $*" >&2; [[ -f "$work/err" ]] && cat "$work/err" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/support/common.bash"

ERR="Vorkhan Sarveth: Error"
LINE="$ERR: Cannot open \"Data\\Sound.dxw\": No such file or directory"

# A game folder NAME without its sound archive, so that the start ends in the error box.
broken_folder() {
  e2e_game_folder "$work/$1"
  rm "$work/$1/Data/Sound.dxw"
}
start() {
  (cd "$work/$1" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec ./Starfray) >"$work/out" 2>"$work/err" &
  game_pid=$!
}
# Waits for the game to end; its status goes to s.
ended() {
  e2e_wait_end "$game_pid" || fail "the game did not end: $*"
  game_pid=""
}

# Sends SIGTERM once the error box is drawn; the box must go and the game end with STATUS.
terminate_at_box() {
  local w
  w=$(window "$ERR") || fail "no box"
  e2e_until 5 e2e_window_drawn "$w" || true
  kill -TERM "$game_pid" || fail "the game ended with its box up"
  ended "after SIGTERM with the box up"
  window_gone "$ERR" || fail "the box is still up"
  (( s == $1 )) || fail "ended with status $s"
}

e2e_start_xvfb 500 549
fonts_pid=$e2e_xvfb_pid

# The box is shown, and its line is on standard error while it is up.
case_name=box-and-line
broken_folder "$case_name"
start "$case_name"
w=$(window "$ERR") || fail "no box"
grep -qxF "$LINE" "$work/err" || fail "standard error does not hold the box's line"
xdotool windowfocus --sync "$w" 2>/dev/null || true
xdotool key Return || fail "the box could not be answered"
ended "after the box was answered"
window_gone "$ERR" || fail "the box is still up"
(( s == 1 )) || fail "ended with status $s"

# A termination request while the start-up box is up: the box goes, the program ends as when it
# is answered.
case_name=term-at-start
broken_folder "$case_name"
start "$case_name"
terminate_at_box 1

# One during a game's box: the close path runs, so the settings are saved and the status is 0.
case_name=term-in-a-game
e2e_game_folder "$work/$case_name"
printf 'garbage %.0s' $(seq 800) >"$work/$case_name/Data/GGraphics.dxg"
start "$case_name"
e2e_wait_window 'Vorkhan Sarveth' "$game_pid" || fail "no game window"
e2e_wait_drawn  # the menu's first frames
click 115 192  # New game
click 644 548  # Start
terminate_at_box 0
[[ -s "$work/$case_name/Data/Data.qvs" ]] || fail "the close path did not save the settings"

# An X server with only its built-in fonts cannot draw the box: the line is all the user gets,
# and the program goes on as if the box had been answered.
kill "$fonts_pid"
e2e_start_xvfb 550 599 1024x768x24 -fp built-ins
case_name=no-box
broken_folder "$case_name"
start "$case_name"
ended "when no box could be shown"
(( s == 1 )) || fail "ended with status $s"
grep -qxF "$LINE" "$work/err" || fail "standard error does not hold the box's line"
echo "message_boxes.sh: the box and its line, SIGTERM at start and in a game, no box without fonts"
