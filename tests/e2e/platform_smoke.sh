#!/usr/bin/env bash
# The real backend in a real X server: the 800x600 surface fills a 1024x768 screen (scaled by 1.28)
# and shows the demo's colours where they belong; keys, typed characters and clicks from the X
# server reach the form and the input states translated; the pointer reaches the far corner.
set -euo pipefail
build_dir=${2:?usage: platform_smoke.sh DIST_DIR BUILD_DIR}
demo="$build_dir/tests/e2e/smoke_demo"
[[ -x "$demo" ]] || { echo "missing $demo"; exit 1; }

work=$(mktemp -d)
pids=()
xvfb_pid=""
demo_pid=""
cleanup() {
  [[ -n "$demo_pid" ]] && kill "$demo_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*"; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/support/common.bash"

# Starts an X server of the given size on a free display (no lock file, no socket) and the demo in it.
start() {  # start WIDTHxHEIGHT [SERVER_OPTION...]
  e2e_start_xvfb 91 140 "$1x24" "${@:2}"
  xvfb_pid=$e2e_xvfb_pid
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SMOKE_PROGRAM="$work/program.exe" SMOKE_MARK=inherited \
    "$demo" >"$work/out" 2>"$work/err" &
  demo_pid=$!
  e2e_until 10 presented_or_ended || true
  grep -q presented "$work/out" || { echo "demo showed nothing"; cat "$work/out" "$work/err"; exit 1; }
}

presented_or_ended() { grep -q presented "$work/out" || e2e_ended "$demo_pid"; }

# Ends the demo with Escape and the X server; fails when the demo fails.
finish() {
  local status=0
  xdotool key Escape
  wait "$demo_pid" || status=$?
  demo_pid=""
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  cat "$work/out"
  [[ $status -eq 0 ]] || { echo "demo exited $status"; cat "$work/err"; exit 1; }
}

declare -A colour=([red]="255 0 0" [yellow]="255 255 0" [lime]="0 255 0" [white]="255 255 255" [blue]="0 0 255"
  [black]="0 0 0")
check() {  # check X Y NAME: screen pixel (X, Y) of $shot shows the colour NAME (16-bit colour: a few steps off)
  local got gr gg gb wr wg wb d
  got=$(convert "$shot[1x1+$1+$2]" -format "%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]" info:)
  read -r gr gg gb <<<"$got"
  read -r wr wg wb <<<"${colour[$3]}"
  for d in $((gr - wr)) $((gg - wg)) $((gb - wb)); do
    if (( d < -4 || d > 4 )); then echo "FAIL pixel ($1,$2): got $got, want $3"; fail=1; return; fi
  done
}
expect() {  # expect LABEL LINE: a line the demo printed
  grep -qx "$2" "$work/out" || { echo "FAIL $1: expected '$2'"; fail=1; }
}
fail=0

# The program the demo starts: it reports its arguments, its session and the environment it got.
cat >"$work/program" <<PROGRAM
#!/bin/sh
echo "args \$# own-session \$([ "\$(ps -o sid= -p \$\$ | tr -d ' ')" = "\$\$" ] && echo yes || echo no) \$SMOKE_MARK compose \${XCOMPOSEFILE:-none}" >"$work/program.out"
PROGRAM
chmod +x "$work/program"

start 1024x768
window=$(xdotool search --name '^Smoke$')
e2e_until 5 grep -q restarted "$work/out" || true
grep -q restarted "$work/out" || { echo "the surface did not restart"; exit 1; }
[[ $(xdotool search --name '^Smoke$') == "$window" ]] || { echo "FAIL the restart made a new window"; exit 1; }

shot=${SMOKE_SHOT:-$work/shot.png}
import -window root "$shot"

# Input through the X server: every press is held until a frame has seen it.
seen() { grep -c -- "$1" "$work/out" || true; }
after() {  # after PATTERN K COMMAND...: runs the command, then waits for K more lines matching PATTERN
  local pattern=$1 k=$2 n
  shift 2
  n=$(seen "$pattern")
  "$@"
  grown() { (( $(seen "$pattern") >= n + k )); }
  e2e_until 5 grown || true
}
hold() {  # hold KEY: press until a frame shows the state on, release until it shows it off
  after ' on$' 1 xdotool keydown "$1"
  after ' off$' 1 xdotool keyup "$1"
}
xdotool mousemove 512 384
after ' on$' 1 xdotool mousedown 1
after '^down' 1 xdotool click 3
after ' off$' 1 xdotool mouseup 1
after '^char' 3 xdotool type --delay 50 'q1?'
hold Return
after '^char' 1 xdotool key BackSpace
hold Up
hold KP_8
hold w
hold F2
after ' on$' 2 xdotool keydown Left Right
after ' off$' 2 xdotool keyup Left Right
xdotool mousemove 1023 767
finish

expect "desktop size before the full screen" "desktop 1024x768"
expect "screen size while full screen" "screen 800x600"
expect "the mixer waits for the first frame" "mixer before the first frame put off"
expect "mixer voice plays and stops" "audio ok"
expect "a missing program does not start" "exec missing 2"
expect "the named program starts without its .exe" "exec program 33"
e2e_until 5 test -s "$work/program.out" || true
# The compose table the demo does without is not passed on.
[[ "$(cat "$work/program.out" 2>/dev/null)" == "args 0 own-session yes inherited compose none" ]] ||
  { echo "FAIL started program saw: $(cat "$work/program.out" 2>/dev/null)"; fail=1; }
expect "pointer confined to the surface's far corner" "cursor 799 599"

# What the form and the input states saw, in order (state 0 up, 2 left, 3 right, 5 button 2, 12 button 9).
expected="down 0 400 300 L
mouse on
down 1 400 300 L R
mouse off
char 113
char 49
char 63
char 13
state 5 on
state 5 off
char 8
state 0 on
state 0 off
char 56
state 0 on
state 0 off
char 119
state 0 on
state 0 off
state 12 on
state 12 off
state 2 on
state 3 on
state 2 off
state 3 off
char 27"
got=$(grep -E '^(char|down|state|mouse) ' "$work/out" || true)
if [[ "$got" != "$expected" ]]; then
  echo "FAIL input seen by the form:"
  diff <(echo "$expected") <(echo "$got") || true
  fail=1
fi

# Surface rectangles scaled by 1.28: red (0,0)-(100,100) -> (0,0)-(128,128), and so on.
check 2 2 red
check 125 125 red
check 50 704 yellow
check 960 704 lime
check 1021 765 lime
check 512 384 white
check 450 322 white
check 574 446 white
check 300 200 blue
check 135 135 blue
check 1000 100 blue

# A wide screen: the surface scaled by 1.2 to 960x720 between black bars 160 pixels wide, and the
# pointer kept over the surface.
start 1280x720
shot=${shot%.png}-wide.png
# Relative motion, as a real mouse gives, meets the confinement; absolute warps would not.
where() { xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/'; }
push() {  # push DX DY WANT: move the pointer by (DX, DY); it must end at WANT ("x y")
  xdotool mousemove_relative -- "$1" "$2"
  local got
  e2e_until 2 at "$3" || true
  got=$(where)
  [[ "$got" == "$3" ]] || { echo "FAIL pointer moved by ($1,$2) to $got, want $3"; fail=1; }
}
at() { [[ $(where) == "$1" ]]; }
xdotool mousemove 640 360
e2e_until 2 at "640 360" || true
push -1000 0 "160 360"
push 0 -1000 "160 0"
push 2000 0 "1119 0"
push 0 2000 "1119 719"
import -window root "$shot"
finish
expect "the far corner reached on a wide screen" "cursor 799 599"
check 80 360 black
check 1200 360 black
check 161 1 red
check 1118 718 lime
check 640 360 white
check 400 300 blue

# A server that shares no memory with its clients: the picture goes through SDL's own image.
start 1024x768 -extension MIT-SHM
xdpyinfo -queryExtensions | grep -q MIT-SHM && { echo "the server still shares memory"; exit 1; }
e2e_until 5 grep -q restarted "$work/out" || true
grep -q restarted "$work/out" || { echo "the surface did not restart without shared memory"; exit 1; }
shot=${shot%-wide.png}-unshared.png
import -window root "$shot"
finish
check 2 2 red
check 960 704 lime
check 512 384 white
check 300 200 blue

# Without a display the backend refuses to start, with the reason.
status=0
env -u DISPLAY SDL_VIDEODRIVER=x11 "$demo" >/dev/null 2>"$work/err" || status=$?
[[ $status -ne 0 ]] || { echo "FAIL started without a display"; fail=1; }
grep -q "^Cannot start the display: " "$work/err" || { echo "FAIL no reason given:"; cat "$work/err"; fail=1; }
exit $fail
