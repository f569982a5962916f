#!/usr/bin/env bash
# Screenshots for the README: the built game under Xvfb, driven with xdotool, writes docs/menu.png
# (the main menu) and docs/game.png (a game in progress), each at the surface's 800 x 600.
# Usage: screenshots.sh [DIST_DIR]   (default: build/dist)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "${1:-$root/build/dist}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/screenshots-XXXXXX")
xvfb_pid=""
game_pid=""
cleanup() {
  # The game ends before its display does: one that loses its X server mid-exit may hang there.
  if [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null; then
    for _ in $(seq 30); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$game_pid" 2>/dev/null || true
  fi
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "screenshots.sh: $*" >&2; exit 1; }

mkdir -p "$work/game" "$root/docs"
cp "$dist/Starfray" "$work/game/"
cp -r "$dist/Data" "$work/game/Data"
rm -f "$work/game/Data/Data.qvs"

display=""
for n in $(seq 291 340); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then display=$n; break; fi
done
[[ -n "$display" ]] || fail "no free X display"
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"

(cd "$work/game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec ./Starfray) >"$work/out" 2>&1 &
game_pid=$!
for _ in $(seq 100); do
  xdotool search --name 'Vorkhan Sarveth' >/dev/null 2>&1 && break
  kill -0 "$game_pid" 2>/dev/null || fail "Starfray ended before its window appeared"
  sleep 0.1
done

# The surface fills the 1024x768 screen: a surface point (x, y) is the screen point (1.28x, 1.28y).
scr() { echo $(( ($1 * 128 + 50) / 100 )); }
move() { xdotool mousemove "$(scr "$1")" "$(scr "$2")"; sleep 0.3; }
click() { move "$1" "$2"; xdotool click 1; sleep 0.5; }
shoot() {
  import -window root "$work/shot.png" 2>/dev/null || fail "no screenshot"
  convert "$work/shot.png" -resize 800x600 -strip "$root/docs/$1"
}

sleep 2
move 115 192  # the pointer on "New game", lit
shoot menu.png
click 115 192
click 644 548  # Start
sleep 3
xdotool key Return  # closes the welcome text
# Well into the first sector: ships have come in; steer and fire on the way, closing each
# introduction of a new ship with Enter.
for _ in 1 2 3 4 5 6 7; do
  xdotool keydown Left keydown space; sleep 0.8
  xdotool keyup Left keydown Right; sleep 0.8
  xdotool keyup Right keyup space key Return
done
move 640 420
xdotool keydown space
sleep 0.3
shoot game.png
xdotool keyup space
kill -0 "$game_pid" 2>/dev/null || fail "Starfray ended during the game"
echo "screenshots.sh: wrote docs/menu.png and docs/game.png"
