#!/usr/bin/env bash
# Starfray in a real window under Xvfb, started from the folder above its own: the main menu shows
# its background, the title is the one set at the start, Options / Show FPS / Back / Quit are
# clicked at screen coordinates (the first two with the side buttons), the program ends with
# status 0 and the score file beside it holds the new setting; started again, it ends the same way
# on a termination request.
# Usage: menu_window.sh DIST_DIR BUILD_DIR
set -euo pipefail
dist=$(cd "${1:?usage: menu_window.sh DIST_DIR BUILD_DIR}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/menu-window-XXXXXX")
pids=()
game_pid=""
trap e2e_cleanup EXIT
fail() { echo "FAIL: $*" >&2; [[ -f "$work/err" ]] && cat "$work/err" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/support/common.bash"

# A fresh game folder: the program and its archives, no score file yet.
e2e_game_folder "$work/game"

# Without any display the program cannot start: a message on standard error and a failure status.
status=0
(cd "$work/game" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ./Starfray) \
  >"$work/out" 2>"$work/err" || status=$?
(( status != 0 )) || fail "Starfray without a display ended with status 0"
grep -q . "$work/err" || fail "Starfray without a display said nothing on standard error"
[[ -f "$work/game/Data/Data.qvs" ]] && fail "Starfray without a display wrote the score file"

e2e_start_xvfb 141 190

(cd "$work" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec ./game/Starfray) >"$work/out" 2>"$work/err" &
game_pid=$!

e2e_wait_window 'Vorkhan Sarveth' "$game_pid" || fail "no window"

# Wait for frames to reach the screen, then look at the menu.
shot="$work/menu.png"
brightness=0
lit() {
  import -window root "$shot" 2>/dev/null || return 1
  brightness=$(convert "$shot" -colorspace Gray -format "%[fx:int(1000*mean)]" info:)
  (( brightness > 30 ))
}
e2e_until 10 lit || true
[[ -n "${MENU_SHOT:-}" ]] && cp "$shot" "$MENU_SHOT"
(( brightness > 30 )) || fail "the main menu is black (mean brightness $brightness/1000)"
# The background covers the screen: no black quarter.
for region in 512x384+0+0 512x384+512+0 512x384+0+384 512x384+512+384; do
  part=$(convert "$shot" -crop "$region" -colorspace Gray -format "%[fx:int(1000*mean)]" info:)
  (( part > 10 )) || fail "screen part $region is black ($part/1000)"
done

title=$(xdotool getwindowname "$e2e_window")
[[ "$title" == "Vorkhan Sarveth 1.0" ]] || fail "the window's title is '$title' after the start"

# Any button presses a spot, the side buttons (X's 8 and 9) too.
click 237 262 8  # Options
click 706 421 9  # the Show FPS box
click 185 563    # Back
click 105 347    # Quit

e2e_wait_end "$game_pid" || fail "Starfray did not end after Quit"
game_pid=""
(( s == 0 )) || fail "Starfray ended with status $s"

file="$work/game/Data/Data.qvs"
[[ -f "$file" ]] || fail "no Data/Data.qvs written"
[[ -e "$work/Data" ]] && fail "a Data folder was made in the current directory"
size=$(stat -c %s "$file")
(( size == 40 )) || fail "Data/Data.qvs holds $size bytes, not 40"
show_fps=$(od -An -tu1 -j36 -N1 "$file" | tr -d ' ')
(( show_fps == 1 )) || fail "ShowFps is $show_fps in Data/Data.qvs"
id=$(dd if="$file" bs=1 skip=1 count=14 2>/dev/null)
[[ "$id" == VorkhanSarveth ]] || fail "the identifier is '$id'"

# A termination request while the menu stands still, with nothing coming from the X server: the
# program still takes it in, ends through its close path (status 0) and keeps the setting.
(cd "$work" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec ./game/Starfray) >"$work/out" 2>"$work/err" &
game_pid=$!
e2e_wait_window 'Vorkhan Sarveth' "$game_pid" || fail "no window the second time"
e2e_wait_drawn
e2e_until 5 e2e_steady || fail "the menu does not stand still"
kill -TERM "$game_pid"
e2e_wait_end "$game_pid" || fail "Starfray did not end on a termination request in the menu"
game_pid=""
(( s == 0 )) || fail "Starfray ended with status $s on a termination request"
show_fps=$(od -An -tu1 -j36 -N1 "$file" | tr -d ' ')
(( show_fps == 1 )) || fail "ShowFps is $show_fps after the termination request"

echo "menu window: brightness $brightness/1000, Data.qvs 40 bytes, ShowFps 1, ended on a termination request"
