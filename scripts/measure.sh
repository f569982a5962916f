#!/usr/bin/env bash
# Measures the real program under Xvfb: start-up to the first shown menu frame (median of several
# starts), CPU use over SECONDS in the menu and SECONDS in a game, and the peak resident memory.
# Usage: measure.sh [DIST_DIR] [SECONDS]   (defaults: build/dist, 20)
# SDL_RENDER_DRIVER and SDL_AUDIODRIVER pass through, for comparing renderers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "${1:-$root/build/dist}" && pwd)
seconds=${2:-20}
starts=${STARTS:-9}
work=$(mktemp -d "${TMPDIR:-/tmp}/measure-XXXXXX")
pids=()
game_pid=""
# The game ends before its display does: one that loses its X server mid-exit may hang there.
trap e2e_cleanup EXIT
fail() { echo "measure.sh: $*" >&2; exit 1; }
source "$root/tests/e2e/support/common.bash"

e2e_game_folder "$work/game"

e2e_start_xvfb 241 290
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# Start-up: from starting the program to the first frame on the screen (a lit pixel in a band
# across the middle of the screen, which is black until the menu shows).
python3 - "$work/game" "$starts" <<'PY'
import ctypes, os, statistics, subprocess, sys, time
game, starts = sys.argv[1], int(sys.argv[2])
x = ctypes.cdll.LoadLibrary('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGetImage.restype = ctypes.c_void_p
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x.XGetPixel.restype = ctypes.c_ulong
x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x.XDestroyWindow  # loaded: the library is the one we mean
dpy = x.XOpenDisplay(None)
root = x.XDefaultRootWindow(dpy)
ZPixmap, AllPlanes = 2, 0xFFFFFFFF

def lit():
    img = x.XGetImage(dpy, root, 0, 380, 1024, 8, AllPlanes, ZPixmap)
    return img is not None and any(x.XGetPixel(img, i, j) & 0xFFFFFF for j in range(0, 8, 4) for i in range(0, 1024, 8))

times = []
for _ in range(starts):
    begin = time.monotonic()
    p = subprocess.Popen(['./Starfray'], cwd=game, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while not lit():
        if p.poll() is not None:
            sys.exit('measure.sh: Starfray ended before its first frame')
        if time.monotonic() - begin > 20:
            sys.exit('measure.sh: no frame within 20 s')
        time.sleep(0.0005)
    times.append((time.monotonic() - begin) * 1000)
    p.terminate()
    p.wait()
    while lit():
        time.sleep(0.01)
print('start-up to the first menu frame: median %.1f ms (min %.1f, max %.1f, %d starts)' %
      (statistics.median(times), min(times), max(times), len(times)))
PY
rm -f "$work/game/Data/Data.qvs"

(cd "$work/game" && exec ./Starfray) >"$work/out" 2>"$work/err" &
game_pid=$!
e2e_wait_window 'Vorkhan Sarveth' "$game_pid" || true

tick=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
# Share of one core used over the next N seconds, in percent.
share() {
  local before after
  before=$(cpu)
  sleep "$1"
  after=$(cpu)
  awk -v a="$before" -v b="$after" -v t="$tick" -v s="$1" 'BEGIN { printf "%.1f", 100 * (b - a) / t / s }'
}

sleep 2
menu=$(share "$seconds")
echo "CPU in the menu: $menu % of one core over ${seconds} s"
click 115 192  # New game
click 644 548  # Start
sleep 3
xdotool key Return  # closes the welcome text
sleep 0.5
# A busy game: weaving and firing, with the pointer moving over the play area.
(
  end=$((SECONDS + seconds))
  while ((SECONDS < end)); do
    xdotool keydown Left keydown space; sleep 0.7
    xdotool keyup Left keydown Right; sleep 0.7
    xdotool keyup Right keyup space mousemove "$(scr $((RANDOM % 700 + 50)))" "$(scr 300)"; sleep 0.2
  done
) &
driver=$!
game=$(share "$seconds")
wait "$driver" || true
kill -0 "$game_pid" 2>/dev/null || fail "Starfray ended during the game"
echo "CPU in a game: $game % of one core over ${seconds} s"
echo "peak resident memory: $(awk '/VmHWM/ { printf "%.1f MB", $2 / 1024 }' "/proc/$game_pid/status")"
