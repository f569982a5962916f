#!/usr/bin/env bash
# Screenshots for the README: the built game under Xvfb, driven with xdotool, writes docs/menu.png
# (the main menu) and docs/game.png (a game in progress), each at the surface's 800 x 600.
# Usage: screenshots.sh [DIST_DIR]   (default: build/dist)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "${1:-$root/build/dist}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/screenshots-XXXXXX")
pids=()
game_pid=""
# The game ends before its display does: one that loses its X server mid-exit may hang there.
trap e2e_cleanup EXIT
fail() { echo "screenshots.sh: $*" >&2; exit 1; }
source "$root/tests/e2e/support/common.bash"

mkdir -p "$root/docs"
e2e_game_folder "$work/game"

e2e_start_xvfb 291 340

(cd "$work/game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec ./Starfray) >"$work/out" 2>&1 &
game_pid=$!
e2e_wait_window 'Vorkhan Sarveth' "$game_pid" || true

move() { xdotool mousemove "$(scr "$1")" "$(scr "$2")"; sleep 0.3; }
# The whole screen, scaled down to the surface's size, into docs/NAME.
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
