#!/usr/bin/env bash
# Builds everything and runs every test (unit, scenario and real-window tests under Xvfb).
# With STARFRAY_SANITIZE=1 it builds into build-asan with AddressSanitizer and UBSan instead.
# With STARFRAY_TSAN=1 it builds into build-tsan with ThreadSanitizer and runs the tests whose code
# runs on more than one thread: sound, reading ahead, picture decoding, large buffers, the watch on
# the X connection and the uploader's requests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
# Warnings fail the build here (STARFRAY_WERROR=0 to build on a compiler newer than the project's).
werror=-DSTARFRAY_WERROR=$([[ "${STARFRAY_WERROR:-1}" == 0 ]] && echo OFF || echo ON)
build="$root/build" flags=(-DCMAKE_BUILD_TYPE=Release "$werror")
if [[ "${STARFRAY_SANITIZE:-0}" == 1 ]]; then
  build="$root/build-asan" flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTARFRAY_SANITIZE=ON -DSTARFRAY_BENCH=OFF "$werror")
  # Leaks fail the tests; tests/lsan.supp names the few that third-party libraries keep on purpose.
  export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:abort_on_error=1 \
    LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
tests=()
if [[ "${STARFRAY_TSAN:-0}" == 1 ]]; then
  build="$root/build-tsan" flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTARFRAY_TSAN=ON -DSTARFRAY_BENCH=OFF)
  tests=(-R '^(SoundTest|Sounds|PreloadTest|ImageList|LargeMemory|ConnectionWatch|Press|Lookup)\.')
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
fi
cmake -S "$root" -B "$build" -G Ninja "${flags[@]}"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "${tests[@]}"
