#!/usr/bin/env bash
# The road of one best score in real windows under Xvfb, with real input only: Starfray from a
# fresh folder, a game in which the first shuttle is shot down with the phaser, the in-game menu's
# exit, the "Best score" question answered with Enter, the score file written, Transfer started by
# the game, a nickname typed and "Send data" pressed; a local server must receive the score with
# the check value that the settings' constants give. Screenshots of each stage are kept in
# BUILD_DIR/best_score_road/.
# Usage: best_score_road.sh DIST_DIR BUILD_DIR
set -euo pipefail
dist=$(cd "${1:?usage: best_score_road.sh DIST_DIR BUILD_DIR}" && pwd)
build=$(cd "${2:?usage: best_score_road.sh DIST_DIR BUILD_DIR}" && pwd)
shots="$build/best_score_road"
work=$(mktemp -d "${TMPDIR:-/tmp}/best-score-road-XXXXXX")
pids=()
game_pid=""
tool_pid=""
cleanup() {
  [[ -n "$tool_pid" ]] && kill "$tool_pid" 2>/dev/null || true
  e2e_cleanup
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [[ -f "$work/err" ]] && cat "$work/err" >&2
  import -window root "$shots/failure.png" 2>/dev/null || true
  exit 1
}
rm -rf "$shots"
mkdir -p "$shots"
source "$(dirname "${BASH_SOURCE[0]}")/support/common.bash"

# A fresh game folder: the program, its archives and the tool; no score file yet.
e2e_game_folder "$work/game"
[[ -x "$work/game/Data/Transfer" ]] || fail "no Transfer in $dist/Data"

e2e_score_server "$work/requests.log"
port=$(cat "$work/port")

addend=1000
threshold=50000
multiple=777
cat >"$work/game/Data/Transfer.conf" <<EOF
ScoreHost = 127.0.0.1:$port
VorkhanSarvethText = road-token-21-chars-x
StoneveilText = road-stoneveil-token-32-chars-x!
CheckAddend = $addend
CheckThreshold = $threshold
CheckMultiple = $multiple
ConnectTimeout = 5
RequestTimeout = 10
EOF

e2e_start_xvfb 400 449

(cd "$work/game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec ./Starfray) >"$work/out" 2>"$work/err" &
game_pid=$!
e2e_wait_window 'Vorkhan Sarveth' "$game_pid" || fail "no game window"

alive() { kill -0 "$game_pid" 2>/dev/null || fail "Starfray ended: $*"; }
# Waits until a text box covers the middle of the play area; prints its brightness.
wait_box() {
  local shot="$work/box.png" b=0
  boxed() { shoot "$shot"; b=$(mean "$shot" 320 250 160 100); (( b > 60 )); }
  e2e_until 30 boxed && { echo "$b"; return 0; }
  echo "$b"
  return 1
}
# Answers the text box with Enter and waits until it has gone, so that the next wait sees a new box.
dismiss_box() {
  local shot="$work/box.png"
  xdotool key Return
  unboxed() { shoot "$shot"; (( $(mean "$shot" 320 250 160 100) <= 60 )); }
  e2e_until 10 unboxed || fail "the text box stayed after Enter"
}

e2e_wait_drawn  # the menu's first frames
shoot "$shots/1-menu.png"
click 115 192  # New game
click 644 548  # Start

# The ship flies in, then the welcome text pauses the world until Enter.
wait_box >/dev/null || fail "no welcome text"
shoot "$shots/2-welcome.png"
dismiss_box
# The world runs: at a distance of 300 the first shuttle enters at x 400, 150 pixels above the top
# edge, and its introduction pauses the world again.
wait_box >/dev/null || fail "no shuttle introduction"
alive "before the shuttle came"
shoot "$shots/3-shuttle-intro.png"
dismiss_box

# The shuttle falls at 40 pixels a second straight down the middle of the screen, in line with the
# ship: aim the phaser at it where the screen shows it, as a player does, about three shots a
# second, which the ship's recharge keeps at full power; four hits bring it down. Where it is is
# read off the screen, not worked out from the clock, as a loaded machine runs the game late.
# The top (in the game's pixels) of the first thing at least 8 rows tall across the columns 394 to
# 406 between the rows 12 and 360 (below the top edge's frame, above the ship), or nothing.
shuttle_top() {
  local top=12 rows=348
  shoot "$work/aim.png"
  convert "$work/aim.png" -crop "$(scr 12)x$(scr $rows)+$(scr 394)+$(scr $top)" -colorspace gray \
    -threshold 25% -scale "1x$(scr $rows)!" -depth 8 gray:- | od -An -tu1 -v |
    awk -v top="$top" '{ for (i = 1; i <= NF; ++i) v[n++] = $i }
      END { run = 0
        for (k = 0; k < n; ++k) {
          run = v[k] >= 100 ? run + 1 : 0
          if (run == 10) { printf "%d\n", top + (k - 9) * 100 / 128; exit }
        } }'
}
# The fight ends when the shuttle has gone for a second or the next one comes in at the top.
fight_end=$((SECONDS + 25)) last="" missing=0
while ((SECONDS < fight_end)); do
  seen=$(date +%s%N)
  y=$(shuttle_top)
  if [[ -z "$y" ]]; then
    [[ -n "$last" ]] && (( ++missing >= 3 )) && break
  else
    if (( y > 340 )) || { [[ -n "$last" ]] && (( y < last - 20 )); }; then break; fi
    last=$y missing=0
    # It has fallen on while the screen was read.
    aim=$((y + 18 + 40 * ($(date +%s%N) - seen) / 1000000000))
    xdotool mousemove "$(scr 400)" "$(scr $aim)" click 1
    [[ -f "$shots/4-phaser.png" ]] || shoot "$shots/4-phaser.png"
  fi
  sleep 0.2
done
alive "during the fight"
shoot "$shots/5-after-fight.png"

# The in-game menu, then its exit: the game ends above the best score 0 and the question opens
# over a black screen.
press Escape
e2e_until 5 e2e_steady || true  # the world stands still under the in-game menu
shoot "$shots/6-game-menu.png"
# The click's first change on the screen may be the pointer over the still menu, and the menu's own
# panel is as bright as a box: wait for a box whose surroundings have gone black. A question drawn
# over the game's picture never ends this wait, and the failure gives the last brightnesses.
click 394 335
question_over_black() {
  shoot "$work/question.png"
  question=$(mean "$work/question.png" 320 250 160 100)
  edge=$(mean "$work/question.png" 0 0 200 120)
  (( question > 60 && edge < 20 ))
}
question=0 edge=0
e2e_until 30 question_over_black ||
  fail "no \"Best score\" question over a black screen after the exit (box $question/1000, corner $edge/1000)"
cp "$work/question.png" "$shots/7-best-score-question.png"
alive "while asking"
[[ -f "$work/game/Data/Data.qvs" ]] && fail "the score file was written before the answer"

# Enter accepts: the game writes its file, starts the tool and ends.
xdotool key Return
e2e_wait_end "$game_pid" || fail "Starfray did not end after the answer"
game_pid=""
(( s == 0 )) || fail "Starfray ended with status $s"
record="$work/game/Data/Data.qvs"
[[ -f "$record" ]] || fail "no Data/Data.qvs"
[[ $(stat -c %s "$record") == 40 ]] || fail "Data/Data.qvs is not 40 bytes"
[[ $(head -c 15 "$record" | tail -c 14) == VorkhanSarveth ]] || fail "the record does not carry the identifier"
score=$(od -An -t d4 -j 28 -N 4 "$record" | tr -d ' ')
(( score > 0 )) || fail "the best score in the file is $score"

# The tool, started by the game, in its own window.
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quill transfer$' | head -n1) || fail "Transfer did not open"
for p in /proc/[0-9]*; do
  [[ $(readlink "$p/exe" 2>/dev/null) == "$work/game/Data/Transfer" ]] && tool_pid=${p#/proc/}
done
[[ -n "$tool_pid" ]] || fail "no Transfer process from the game folder"
[[ $(readlink "/proc/$tool_pid/cwd") == "$work/game" ]] || fail "Transfer does not run in the game's folder"
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X, Y, WIDTH, HEIGHT
memo="193x89+$((X + 152))+$((Y + 128))"
e2e_until 5 e2e_window_drawn "$wid" || true
shoot "$shots/8-transfer.png"
# No window manager runs here to give the new window the keyboard when it is clicked, and the
# game's window, which held it, is gone: hand it over as a window manager would.
xdotool windowfocus --sync "$wid"
e2e_nickname "Road Pilot"
e2e_send
e2e_until 15 grep -q '^GET ' "$work/requests.log" || true
memo_filled() { (( $(e2e_colours "$memo") > 2 )); }
e2e_until 5 memo_filled || true
shoot "$shots/9-transfer-sent.png"

[[ -f "$work/requests.log" ]] || fail "no request reached the server"
if (( score > threshold )); then check=$((2 * (score + addend) - multiple)); else check=$((2 * (score + addend) + multiple)); fi
expected="GET /score/score_vrkm.php?na4re=Road%20Pilot&qo2re=$score&a8ress=road-token-21-chars-x&ure78d=$check&pre7ma=me%40mail.example HTTP/1.1"
[[ $(head -n1 "$work/requests.log") == "$expected" ]] || fail "request line $(head -n1 "$work/requests.log"); expected $expected"
[[ $(grep -c '^GET ' "$work/requests.log") == 1 ]] || fail "more than one request"
echo "best score road: score $score, check value $check, question brightness $question/1000; screenshots in $shots"
