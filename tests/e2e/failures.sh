#!/usr/bin/env bash
# Failures a user can cause, with the real programs under Xvfb: each must give a clear message
# (a box captioned "Vorkhan Sarveth: Error" or "Transfer: Error", or a line on standard error when
# there is no display), end with the right status and lose nothing that was there before.
# Screenshots of the boxes are kept in BUILD_DIR/failures/.
# Usage: failures.sh DIST_DIR BUILD_DIR
set -euo pipefail
dist=$(cd "${1:?usage: failures.sh DIST_DIR BUILD_DIR}" && pwd)
build=$(cd "${2:?usage: failures.sh DIST_DIR BUILD_DIR}" && pwd)
shots="$build/failures"
work=$(mktemp -d "${TMPDIR:-/tmp}/failures-XXXXXX")
pids=()
mounts=()
pid=""
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[$i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" TERM INT  # the mounts must go also when the test is stopped
case_name=""
fail() {
  echo "FAIL [$case_name]: $*" >&2
  [[ -f "$work/err" ]] && cat "$work/err" >&2
  import -window root "$shots/failure.png" 2>/dev/null || true
  exit 1
}
rm -rf "$shots"
mkdir -p "$shots"
source "$(dirname "${BASH_SOURCE[0]}")/support/common.bash"

e2e_start_xvfb 450 499

# The tool's failures must send nothing to it.
e2e_score_server "$work/requests.log"
port=$(cat "$work/port")

# A score record as the game writes it, with the given best score.
record() {
  python3 - "$1" "$2" <<'EOF'
import struct, sys
r = bytes([14]) + b"VorkhanSarveth" + bytes(13) + struct.pack("<i", int(sys.argv[2])) + bytes([1, 1, 1, 1, 0, 0, 0, 0])
open(sys.argv[1], "wb").write(r)
EOF
}
# N bytes of fixed junk (the same on every run).
junk() {
  python3 -c 'import random, sys; random.seed(5); sys.stdout.buffer.write(random.randbytes(int(sys.argv[1])))' "$1"
}
# A fresh game folder NAME: the program, the archives, the tool and its settings.
folder() {
  local dir="$work/$1"
  e2e_game_folder "$dir"
  cat >"$dir/Data/Transfer.conf" <<EOF
ScoreHost = 127.0.0.1:$port
VorkhanSarvethText = fail-token-21-chars-x
StoneveilText = fail-stoneveil-token-32-chars-x!
CheckAddend = 1000
CheckThreshold = 50000
CheckMultiple = 777
ConnectTimeout = 5
EOF
  echo "$dir"
}
# Starts PROGRAM (relative to DIR) in DIR with the environment that follows. The pointer goes back
# to the middle of the screen first, where a fresh server has it: the server is not reset between
# the cases, and a pointer left on the spot that the case points at next would not move.
launch() {
  local dir=$1 program=$2
  shift 2
  xdotool mousemove 512 384
  (cd "$dir" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$@" "$program") >"$work/out" 2>"$work/err" &
  pid=$!
}
# Waits for the box with CAPTION, keeps a screenshot of it, answers it with Enter.
answer_box() {
  local w
  w=$(window "$1") || fail "no box \"$1\""
  e2e_until 5 e2e_window_drawn "$w" || true
  import -window root "$shots/$case_name.png" 2>/dev/null || true
  xdotool windowfocus --sync "$w" 2>/dev/null || true
  xdotool key Return
  window_gone "$1" || fail "the box \"$1\" did not close with Enter"
}
# Waits for the started program to end; its status goes to s.
status_of() {
  e2e_wait_end "$pid" || fail "the program did not end"
  pid=""
}
# Clicks the main menu's Quit item.
quit_from_menu() {
  window 'Vorkhan Sarveth 1.0' >/dev/null || fail "no game window"
  e2e_wait_drawn
  import -window root "$work/menu.png" 2>/dev/null || true
  local b
  b=$(convert "$work/menu.png" -colorspace Gray -format "%[fx:int(1000*mean)]" info:)
  (( b > 30 )) || fail "the main menu is not drawn (brightness $b/1000)"
  point 60 340
  xdotool click 1
}
ERR="Vorkhan Sarveth: Error"
summary=()

# --- Start-up: archives missing or damaged, no Data folder. One box, failure status, nothing written.
for c in missing-Sound.dxw truncated-Music.dxw garbage-MGraphics.dxg empty-Sound.dxw no-Data-folder; do
  case_name=$c
  dir=$(folder "$c")
  case $c in
    missing-*) rm "$dir/Data/${c#missing-}" ;;
    truncated-*) truncate -s 1000 "$dir/Data/${c#truncated-}" ;;
    garbage-*) junk 5000 >"$dir/Data/${c#garbage-}" ;;
    empty-*) : >"$dir/Data/${c#empty-}" ;;
    no-Data-folder) rm -rf "$dir/Data" ;;
  esac
  launch "$dir" ./Starfray
  answer_box "$ERR"
  status_of
  (( s != 0 )) || fail "ended with status 0"
  [[ -e "$dir/Data/Data.qvs" ]] && fail "a score file was written"
  [[ $c == no-Data-folder && -e "$dir/Data" ]] && fail "a Data folder was made"
  summary+=("$c: box, status $s")
done

# --- Play pictures that cannot be read: starting a game says so and the menu comes back.
case_name=garbage-GGraphics.dxg
dir=$(folder "$case_name")
junk 7000 >"$dir/Data/GGraphics.dxg"
launch "$dir" ./Starfray
window 'Vorkhan Sarveth 1.0' >/dev/null || fail "no game window"
e2e_wait_drawn
click 115 192  # New game
click 644 548  # Start
answer_box "$ERR"
kill -0 "$pid" 2>/dev/null || fail "the game ended"
quit_from_menu
status_of
(( s == 0 )) || fail "ended with status $s"
[[ -s "$dir/Data/Data.qvs" ]] || fail "no score file"
summary+=("$case_name: box, back to the menu, quit with status 0")

# --- No glyph module beside the program: the first text (the best score screen) names it in a box
# and the game ends with a failure status.
case_name=no-glyph-module
dir=$(folder "$case_name")
rm "$dir/Glyphs.so"
launch "$dir" ./Starfray
window 'Vorkhan Sarveth 1.0' >/dev/null || fail "no game window"
e2e_wait_drawn
click 665 187  # Best score
answer_box "$ERR"
status_of
(( s != 0 )) || fail "ended with status 0"
summary+=("$case_name: box at the first text, status $s")

# --- A settings file of odd size and content: one box, the file kept aside, the game starts as
# usual and writes a fresh record of 40 bytes.
case_name=odd-settings-file
dir=$(folder "$case_name")
junk 100003 >"$dir/Data/Data.qvs"
before=$(md5sum <"$dir/Data/Data.qvs")
launch "$dir" ./Starfray
answer_box "$ERR"
quit_from_menu
status_of
(( s == 0 )) || fail "ended with status $s"
[[ $(stat -c %s "$dir/Data/Data.qvs") == 40 ]] || fail "the file written is not 40 bytes"
[[ $(md5sum <"$dir/Data/Data.qvs.bad") == "$before" ]] || fail "the odd file was not kept aside"
summary+=("$case_name: box, kept aside, started, status 0")

# --- No sound device: the game runs silently.
case_name=no-sound-device
dir=$(folder "$case_name")
launch "$dir" ./Starfray SDL_AUDIODRIVER=no-such-device
quit_from_menu
status_of
(( s == 0 )) || fail "ended with status $s"
[[ -s "$dir/Data/Data.qvs" ]] || fail "no score file"
summary+=("$case_name: silent, status 0")

# --- Saving where it cannot be done: the box at the close, the old file intact.
can_mount=1
mkdir -p "$work/probe" && mount -t tmpfs -o size=64k tmpfs "$work/probe" 2>/dev/null && umount "$work/probe" || can_mount=0
# Starts the game in $dir, quits, and expects the box at the close, a failure status, the old
# score file unchanged and no part-written file.
expect_lost_save() {
  local before
  before=$(md5sum <"$dir/Data/Data.qvs")
  launch "$dir" ./Starfray
  quit_from_menu
  answer_box "$ERR"
  status_of
  (( s != 0 )) || fail "a lost save ended with status 0"
  [[ $(md5sum <"$dir/Data/Data.qvs") == "$before" ]] || fail "the old file changed"
  ls "$dir"/Data/Data.qvs.tmp* >/dev/null 2>&1 && fail "a part-written file was left behind"
  summary+=("$case_name: box at the close, status $s, old file intact")
}
if (( can_mount )); then
  # A read-only Data folder: the file cannot be opened for writing, so the defaults are taken.
  case_name=read-only-Data
  dir=$(folder "$case_name")
  record "$dir/Data/Data.qvs" 123
  mount --bind "$dir/Data" "$dir/Data" && mounts+=("$dir/Data")
  mount -o remount,ro,bind "$dir/Data"
  expect_lost_save

  # A full disk: Data on a small tmpfs filled to the last block; the archives are links.
  case_name=full-disk
  dir=$(folder "$case_name")
  rm -rf "$dir/Data"
  mkdir "$dir/Data"
  mount -t tmpfs -o size=64k tmpfs "$dir/Data" && mounts+=("$dir/Data")
  for f in "$dist"/Data/*; do ln -s "$f" "$dir/Data/$(basename "$f")"; done
  record "$dir/Data/Data.qvs" 4567
  dd if=/dev/zero of="$dir/Data/filler" bs=4k 2>/dev/null || true
  [[ $(df --output=avail "$dir/Data" | tail -1 | tr -d ' ') == 0 ]] || fail "the disk is not full"
  # No room for a temporary beside it: the record is written over itself, which needs no room.
  before=$(md5sum <"$dir/Data/Data.qvs")
  launch "$dir" ./Starfray
  quit_from_menu
  status_of
  (( s == 0 )) || fail "ended with status $s"
  [[ $(md5sum <"$dir/Data/Data.qvs") == "$before" ]] || fail "the record changed"
  ls "$dir"/Data/Data.qvs.tmp* >/dev/null 2>&1 && fail "a part-written file was left behind"
  summary+=("$case_name: saved in place, status 0")
else
  summary+=("read-only-Data, full-disk: not run (no mounting here; the headless tests cover the failed write)")
fi

# --- The tool: without its settings file, and with a corrupted score file. A box, nothing sent.
send_press() {  # types a nickname and presses "Send data" in the tool's window
  local w
  w=$(window 'Quill transfer') || fail "no Transfer window"
  eval "$(xdotool getwindowgeometry --shell "$w")"
  xdotool windowfocus --sync "$w"
  e2e_nickname "Pilot"
  e2e_send
}
for c in tool-without-settings tool-corrupted-score-file; do
  case_name=$c
  dir=$(folder "$c")
  record "$dir/Data/Data.qvs" 999
  if [[ $c == tool-without-settings ]]; then
    rm "$dir/Data/Transfer.conf"
  else
    junk 40 >"$dir/Data/Data.qvs"
  fi
  before=$(md5sum <"$dir/Data/Data.qvs")
  launch "$dir" ./Data/Transfer
  send_press
  answer_box "Transfer: Error"
  grep -q "^Transfer: Error: ." "$work/err" || fail "the box is not on standard error"
  kill -0 "$pid" 2>/dev/null || fail "the tool ended"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  [[ -s "$work/requests.log" ]] && fail "a request was sent"
  [[ $(md5sum <"$dir/Data/Data.qvs") == "$before" ]] || fail "the score file changed"
  summary+=("$c: box, the window stays, nothing sent")
done

# --- No display at all: a line on standard error and a failure status, for both programs.
for program in ./Starfray ./Data/Transfer; do
  case_name="no-display-${program##*/}"
  dir=$(folder "$case_name")
  s=0
  (cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$program") >"$work/out" 2>"$work/err" || s=$?
  (( s != 0 )) || fail "ended with status 0"
  grep -qi "display" "$work/err" || fail "standard error does not say why: $(cat "$work/err")"
  [[ -e "$dir/Data/Data.qvs" ]] && fail "a score file was written"
  summary+=("$case_name: \"$(head -n1 "$work/err")\", status $s")
done

printf '%s\n' "${summary[@]}"
