#!/usr/bin/env bash
# Starfray in a real window under Xvfb: a game is started from the menu with the pointer, the
# welcome text is closed with Enter, the ship is steered left with the arrow key, a screenshot is
# taken mid-flight and looked at (panel drawn, ship left of the centre line), then the in-game
# menu's exit ends the program with status 0.
# Usage: game_window.sh DIST_DIR BUILD_DIR
set -euo pipefail
dist=$(cd "${1:?usage: game_window.sh DIST_DIR BUILD_DIR}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/game-window-XXXXXX")
pids=()
game_pid=""
trap e2e_cleanup EXIT
fail() { echo "FAIL: $*" >&2; [[ -f "$work/err" ]] && cat "$work/err" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/support/common.bash"

e2e_game_folder "$work/game"

e2e_start_xvfb 191 240

(cd "$work/game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec ./Starfray) >"$work/out" 2>"$work/err" &
game_pid=$!
e2e_wait_window 'Vorkhan Sarveth' "$game_pid" || fail "no window"

e2e_wait_drawn  # the menu's first frames
click 115 192  # New game
click 644 548  # Start
# The ship flies in (about 1.5 s), then the welcome text opens over the play area.
shot="$work/welcome.png"
box=0
welcome() { shoot "$shot"; box=$(mean "$shot" 250 200 300 200); (( box > 60 )); }
e2e_until 10 welcome || fail "no welcome box in the middle of the screen (brightness $box/1000)"
kill -0 "$game_pid" 2>/dev/null || fail "Starfray ended during the game's start"

press Return
# Mid-flight: the ship steers left until it is left of the centre line, away from where it arrived
# (centred on x 400), with the pointer out of the way.
point 700 300
shot="$work/flight.png"
steered() {
  shoot "$shot"
  left=$(mean "$shot" 250 440 150 95)
  right=$(mean "$shot" 400 440 150 95)
  (( left > right + 5 ))
}
xdotool keydown Left
e2e_until 10 steered || true
xdotool keyup Left
[[ -n "${GAME_SHOT:-}" ]] && cp "$shot" "$GAME_SHOT"
after=$(mean "$shot" 250 200 300 200)
(( after < box )) || fail "the welcome box did not close (brightness $after/1000, was $box/1000)"
panel=$(mean "$shot" 0 540 800 60)
(( panel > 30 )) || fail "the bottom panel is not drawn (brightness $panel/1000)"
# The ship lies on the left of the centre line, in the band above the panel.
(( left > right + 5 )) || fail "the ship is not left of the centre (left $left, right $right)"

# The in-game menu, then its exit: without a new best score the program closes at once.
press Escape
e2e_until 5 e2e_steady || true  # the world stands still under the in-game menu
click 400 337
e2e_wait_end "$game_pid" || fail "Starfray did not end after the in-game menu's exit"
game_pid=""
(( s == 0 )) || fail "Starfray ended with status $s"
[[ -f "$work/game/Data/Data.qvs" ]] || fail "no Data/Data.qvs written at the end"
echo "game window: welcome box $box/1000, panel $panel/1000, ship band left $left / right $right"
