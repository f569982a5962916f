#!/usr/bin/env bash
# Builds everything and starts the game from its ready-to-run folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build"
cd "$root/build/dist"
exec ./Starfray
