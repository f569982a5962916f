#!/usr/bin/env bash
# The score file in a real window, run as an ordinary user (root ignores file modes): a read-only
# file keeps its bytes and mode, a writable one in a read-only folder is saved, a symbolic link stays
# a link and its file is saved. And a display that is not there yet when the game starts is waited for.
# Each file holds our record and 4 bytes more: a save writes exactly the 40 bytes of the record.
# Usage: score_file_modes.sh DIST_DIR BUILD_DIR
set -euo pipefail
dist=$(cd "${1:?usage: score_file_modes.sh DIST_DIR BUILD_DIR}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/score-modes-XXXXXX")
chmod 755 "$work"
pids=()
game_pid=""
fail() {
  echo "FAIL [$case_name]: $*" >&2
  [[ -f "$work/err" ]] && cat "$work/err" >&2
  exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/support/common.bash"
trap e2e_cleanup EXIT
case_name=""

# A record of ours with best score 4250, then 4 bytes beyond it.
record() {
  printf '\x0eVorkhanSarveth' >"$1"
  head -c 13 /dev/zero >>"$1"
  printf '\x9a\x10\x00\x00\x01\x01\x01\x01\x00\x00\x00\x00' >>"$1"
  printf 'tail' >>"$1"
}
# True once the game has ended; answers an error box that it shows meanwhile with Enter.
ended_or_answered() {
  e2e_ended "$game_pid" && return 0
  local box
  box=$(e2e_named 'Vorkhan Sarveth: Error' | head -1)
  if [[ -n "$box" ]]; then
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key Return 2>/dev/null || true
  fi
  return 1
}
# Runs the game in DIR as user 65534 until its window is up, then asks it to close; a box at the
# close is answered with Enter.
play_as_nobody() {
  chown -R 65534:65534 "$1"
  (cd "$1" && exec setpriv --reuid=65534 --regid=65534 --clear-groups \
    env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ./Starfray) >"$work/out" 2>"$work/err" &
  game_pid=$!
  e2e_wait_window 'Vorkhan Sarveth' "$game_pid" || fail "no game window"
  e2e_wait_drawn  # the menu is up: the score file has been read
  kill "$game_pid"
  e2e_until 15 ended_or_answered || fail "the game did not end"
  wait "$game_pid" || true
  game_pid=""
}
e2e_start_xvfb 500 549

case_name=read-only-file
dir="$work/$case_name"
e2e_game_folder "$dir"
record "$dir/Data/Data.qvs"
before=$(md5sum <"$dir/Data/Data.qvs")
chmod 444 "$dir/Data/Data.qvs"
play_as_nobody "$dir"
[[ $(md5sum <"$dir/Data/Data.qvs") == "$before" ]] || fail "the read-only file changed"
[[ $(stat -c %a "$dir/Data/Data.qvs") == 444 ]] || fail "its mode changed to $(stat -c %a "$dir/Data/Data.qvs")"

case_name=read-only-folder
dir="$work/$case_name"
e2e_game_folder "$dir"
record "$dir/Data/Data.qvs"
chmod 640 "$dir/Data/Data.qvs"
chmod 555 "$dir/Data"
play_as_nobody "$dir"
[[ $(stat -c %s "$dir/Data/Data.qvs") == 40 ]] || fail "not saved ($(stat -c %s "$dir/Data/Data.qvs") bytes)"
[[ $(stat -c %a "$dir/Data/Data.qvs") == 640 ]] || fail "its mode changed"
ls "$dir"/Data/Data.qvs.* >/dev/null 2>&1 && fail "a file was left beside it"

case_name=symbolic-link
dir="$work/$case_name"
e2e_game_folder "$dir"
mkdir "$dir/Saves"
record "$dir/Saves/mine.qvs"
chmod 600 "$dir/Saves/mine.qvs"
ln -s ../Saves/mine.qvs "$dir/Data/Data.qvs"
play_as_nobody "$dir"
[[ -L "$dir/Data/Data.qvs" ]] || fail "the link was replaced"
[[ $(stat -c %s "$dir/Saves/mine.qvs") == 40 ]] || fail "its file was not saved"
[[ $(stat -c %a "$dir/Saves/mine.qvs") == 600 ]] || fail "its file's mode changed"

# A display that comes up a moment after the game: the game waits for it instead of giving up.
case_name=late-display
dir="$work/$case_name"
e2e_game_folder "$dir"
n=${DISPLAY#:}
n=$((n + 1))
while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done
(cd "$dir" && exec env DISPLAY=":$n" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ./Starfray) >"$work/out" 2>"$work/err" &
game_pid=$!
sleep 0.3
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$work/late-xvfb.log" 2>&1 &
pids+=($!)
DISPLAY=":$n" e2e_wait_window 'Vorkhan Sarveth' "$game_pid" || fail "no game window on the late display"
e2e_stop_game "$game_pid"
game_pid=""

echo "score file modes and late display: all cases passed"
