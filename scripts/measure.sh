#!/usr/bin/env bash
# Measures the real program under Xvfb, against floors and builds started in the same run:
# - start-up to the first frame on the screen, started in turn with a bare SDL program that opens
#   the same window the same way and shows one black frame (the floor no program on SDL can beat),
#   medians of STARTS starts each and the ratio to the floor;
# - CPU use of the program and the X server together over SECONDS in the menu and SECONDS in a
#   game, per second and per displayed frame (frames counted as the paced presents, with perf);
# - the peak resident memory.
# With OTHER_DIST_DIR (say today's build, copied aside) that build is measured the same way, each
# step in turn with this one, and the ratios of this build to it are printed (for the game also
# round by round).
# Usage: measure.sh [DIST_DIR] [SECONDS] [OTHER_DIST_DIR]   (defaults: build/dist, 20, none)
# STARTS (default 9) and ROUNDS (turns of the CPU measurement, default 1) pass through; so do
# SDL_RENDER_DRIVER and SDL_AUDIODRIVER, for comparing renderers. BARE names the bare program
# (default: bench/bare_window beside DIST_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
this=$(cd "${1:-$root/build/dist}" && pwd)
seconds=${2:-20}
other=${3:+$(cd "$3" && pwd)}
starts=${STARTS:-9}
rounds=${ROUNDS:-1}
bare=${BARE:-$this/../bench/bare_window}
work=$(mktemp -d "${TMPDIR:-/tmp}/measure-XXXXXX")
pids=()
game_pid=""
# The game ends before its display does: one that loses its X server mid-exit may hang there.
trap e2e_cleanup EXIT
fail() { echo "measure.sh: $*" >&2; exit 1; }
source "$root/tests/e2e/support/common.bash"
[[ -x "$bare" ]] || fail "no bare SDL program at $bare (build the target bare_window)"

builds=(this)
dist=$this e2e_game_folder "$work/this"
if [[ -n "$other" ]]; then
  builds+=(other)
  dist=$other e2e_game_folder "$work/other"
fi

e2e_start_xvfb 241 290
xvfb_pid=$e2e_xvfb_pid
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# Start-up: from starting a program to its first frame on the screen. The root window is painted a
# colour that none of the programs shows across the middle of the screen, and a frame is on the
# screen once a band across the middle shows anything else (for the game: anything lit, as its
# picture is never all black there).
python3 - "$bare" "$work" "$starts" "${builds[@]}" <<'PY'
import ctypes, statistics, subprocess, sys, time
bare, work, starts, builds = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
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
x.XFree.argtypes = [ctypes.c_void_p]
x.XSetWindowBackground.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
x.XClearWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XFlush.argtypes = [ctypes.c_void_p]
dpy = x.XOpenDisplay(None)
root = x.XDefaultRootWindow(dpy)
ZPixmap, AllPlanes, Backdrop = 2, 0xFFFFFFFF, 0x203040
x.XSetWindowBackground(dpy, root, Backdrop)
x.XClearWindow(dpy, root)
x.XFlush(dpy)

def band():
    img = x.XGetImage(dpy, root, 0, 380, 1024, 8, AllPlanes, ZPixmap)
    if not img:
        return []
    pixels = [x.XGetPixel(img, i, j) & 0xFFFFFF for j in range(0, 8, 4) for i in range(0, 1024, 8)]
    # What XDestroyImage (a macro) does: the pixels, which follow four ints, then the image.
    x.XFree(ctypes.cast(img + 16, ctypes.POINTER(ctypes.c_void_p)).contents)
    x.XFree(img)
    return pixels

def shown_bare():
    return any(p != Backdrop for p in band())

def shown_game():
    return any(p != Backdrop and p != 0 for p in band())

programs = [('bare SDL window', [bare], work, shown_bare)]
programs += [('Starfray (%s)' % b, ['./Starfray'], work + '/' + b, shown_game) for b in builds]
times = {name: [] for name, _, _, _ in programs}
for _ in range(starts):
    for name, argv, cwd, shown in programs:
        begin = time.monotonic()
        p = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while not shown():
            if p.poll() is not None:
                sys.exit('measure.sh: %s ended before its first frame' % name)
            if time.monotonic() - begin > 20:
                sys.exit('measure.sh: no frame of %s within 20 s' % name)
            time.sleep(0.0005)
        times[name].append((time.monotonic() - begin) * 1000)
        p.terminate()
        p.wait()
        while any(p != Backdrop for p in band()):
            time.sleep(0.01)
floor = statistics.median(times[programs[0][0]])
for name, _, _, _ in programs:
    t = times[name]
    print('start-up to the first frame, %s: median %.1f ms (min %.1f, max %.1f, %d starts), %.2f x the bare window' %
          (name, statistics.median(t), min(t), max(t), len(t), statistics.median(t) / floor))
if len(builds) == 2:
    print('start-up, this build against the other: %.2f' %
          (statistics.median(times['Starfray (this)']) / statistics.median(times['Starfray (other)'])))
PY
for b in "${builds[@]}"; do rm -f "$work/$b/Data/Data.qvs"; done

# CPU time of a process so far: its threads' time on a CPU in nanoseconds from the scheduler's
# statistics, where the kernel keeps them; else user and system time in ticks (10 ms each, too
# coarse for a few per cent of a core over a few seconds).
if [[ -r /proc/self/schedstat ]]; then
  tick=1000000000
  cpu() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'; }
else
  tick=$(getconf CLK_TCK)
  cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
fi
now() { awk '{ print $1 }' /proc/uptime; }
have_perf=0
perf stat -x, -e syscalls:sys_enter_clock_nanosleep -- true >/dev/null 2>&1 && have_perf=1

# Over the next N seconds, for the game (game_pid) and the X server: "GAME_PERCENT X_PERCENT FROM TO"
# with the percentages of one core and the times of /proc/uptime.
window() {
  local g0 x0 t0 g1 x1 t1
  g0=$(cpu "$game_pid") x0=$(cpu "$xvfb_pid") t0=$(now)
  sleep "$1"
  g1=$(cpu "$game_pid") x1=$(cpu "$xvfb_pid") t1=$(now)
  awk -v g="$((g1 - g0))" -v x="$((x1 - x0))" -v t="$tick" -v s="$1" -v a="$t0" -v b="$t1" \
    'BEGIN { printf "%.2f %.2f %s %s\n", 100 * g / t / s, 100 * x / t / s, a, b }'
}

# The paced presents between FROM and TO in perf's counts (-1 without perf), once perf has ended.
frames() {
  ((have_perf)) || { echo -1; return; }
  awk -F, -v a="$1" -v b="$2" -v s="$perf_start" '
    $4 ~ /clock_nanosleep/ && $1 + s > a && $1 + s <= b { n += $2 } END { print n + 0 }' "$perf_out"
}

# "what: game G % + X server X % of one core = T %; F frames a second, C ms of CPU a frame"
describe() {
  awk -v w="$1" -v g="$2" -v x="$3" -v f="$4" -v s="$seconds" 'BEGIN {
    line = sprintf("%s: game %.1f %% + X server %.1f %% of one core = %.1f %%", w, g, x, g + x)
    if (f > 0) line = line sprintf("; %.1f frames a second, %.3f ms of CPU a displayed frame", f / s, (g + x) * 10 * s / f)
    print line }'
}

# A busy game for N seconds: weaving and firing, with the pointer moving over the play area. Sent
# through one connection kept open: a new client for each step (as xdotool makes) costs the X
# server about a quarter of what it spends on the game in a second, and would count as the game's.
drive_game() {
  python3 - "$1" <<'PY'
import ctypes, random, sys, time
x = ctypes.cdll.LoadLibrary('libX11.so.6')
t = ctypes.cdll.LoadLibrary('libXtst.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
dpy = x.XOpenDisplay(None)
if not dpy:
    sys.exit('measure.sh: no connection to the display for the game\'s input')
LEFT, RIGHT, SPACE = (x.XKeysymToKeycode(dpy, k) for k in (0xFF51, 0xFF53, 0x20))
scr = lambda v: (v * 128 + 50) // 100  # surface to screen, as the tests' scr

def keys(*events):
    for code, down in events:
        t.XTestFakeKeyEvent(dpy, code, down, 0)
    x.XFlush(dpy)

end = time.monotonic() + float(sys.argv[1])
while time.monotonic() < end:
    keys((LEFT, 1), (SPACE, 1)); time.sleep(0.7)
    keys((LEFT, 0), (RIGHT, 1)); time.sleep(0.7)
    keys((RIGHT, 0), (SPACE, 0))
    t.XTestFakeMotionEvent(dpy, -1, scr(random.randrange(700) + 50), scr(300), 0)
    x.XFlush(dpy); time.sleep(0.2)
x.XCloseDisplay(dpy)
PY
}

# One turn of the menu and a game for build B: appends "B menu G X F" and "B game G X F" to results.
measure_build() {
  local b=$1 run_pid
  perf_out="$work/$b.perf"
  perf_start=$(now)
  if ((have_perf)); then
    # The frames are the presents' paced sleeps: clock_nanosleep to an absolute time.
    (cd "$work/$b" && exec perf stat -x, -I 100 -o "$perf_out" -e syscalls:sys_enter_clock_nanosleep \
      --filter 'flags == 1' -- ./Starfray) >"$work/out" 2>"$work/err" &
    run_pid=$!
    for _ in $(seq 100); do game_pid=$(pgrep -P "$run_pid" -x Starfray || true); [[ -n "$game_pid" ]] && break; sleep 0.05; done
    [[ -n "$game_pid" ]] || fail "Starfray did not start under perf"
  else
    (cd "$work/$b" && exec ./Starfray) >"$work/out" 2>"$work/err" &
    game_pid=$!
    run_pid=$game_pid
  fi
  e2e_wait_window 'Vorkhan Sarveth' "$game_pid" || true
  sleep 2
  local menu
  menu=$(window "$seconds")
  click 115 192  # New game
  click 644 548  # Start
  sleep 3
  xdotool key Return  # closes the welcome text
  sleep 0.5
  drive_game "$seconds" &
  local driver=$!
  local game
  game=$(window "$seconds")
  wait "$driver" || true
  kill -0 "$game_pid" 2>/dev/null || fail "Starfray ($b) ended during the game"
  echo "$b memory $(awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$game_pid/status")" >>"$work/results"
  e2e_stop_game "$game_pid"
  game_pid=""
  wait "$run_pid" 2>/dev/null || true
  local g x t0 t1
  read -r g x t0 t1 <<<"$menu"
  echo "$b menu $g $x $(frames "$t0" "$t1")" >>"$work/results"
  read -r g x t0 t1 <<<"$game"
  echo "$b game $g $x $(frames "$t0" "$t1")" >>"$work/results"
  rm -f "$work/$b/Data/Data.qvs"
}

: >"$work/results"
for _ in $(seq "$rounds"); do
  for b in "${builds[@]}"; do measure_build "$b"; done
done

# Medians over the rounds of each build's figures.
median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
pick() { awk -v b="$1" -v p="$2" -v c="$3" '$1 == b && $2 == p { print $c }' "$work/results" | median; }
for b in "${builds[@]}"; do
  for phase in menu game; do
    describe "CPU in the $phase ($b build)" "$(pick "$b" "$phase" 3)" "$(pick "$b" "$phase" 4)" "$(pick "$b" "$phase" 5)"
  done
  echo "peak resident memory ($b build): $(pick "$b" memory 3) MB"
done
if [[ -n "$other" ]]; then
  for phase in menu game; do
    awk -v g1="$(pick this "$phase" 3)" -v x1="$(pick this "$phase" 4)" -v f1="$(pick this "$phase" 5)" \
        -v g2="$(pick other "$phase" 3)" -v x2="$(pick other "$phase" 4)" -v f2="$(pick other "$phase" 5)" -v p="$phase" 'BEGIN {
      line = sprintf("%s, this build against the other: CPU a second %.2f", p, (g1 + x1) / (g2 + x2))
      if (f1 > 0 && f2 > 0) line = line sprintf(", CPU a displayed frame %.2f", (g1 + x1) / f1 / ((g2 + x2) / f2))
      print line }'
  done
  # Round by round too: the host's load moves both builds' figures from one round to the next.
  # A round without counted frames (no perf) pairs with nothing and shows as "-".
  awk '$2 == "game" { v = $5 > 0 ? ($3 + $4) / $5 : 0; if ($1 == "this") t[++n] = v; else o[++m] = v }
    END { line = "game, CPU a displayed frame round by round, this build against the other:"
          for (i = 1; i <= n && i <= m; ++i) {
            paired = t[i] > 0 && o[i] > 0
            any += paired
            line = line (paired ? sprintf(" %.2f", t[i] / o[i]) : " -")
          }
          if (any) print line }' "$work/results"
fi
