#!/usr/bin/env bash
# Builds Meow Climb and opens its window. Extra arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh g++ cmake make libsdl2-dev libpng-dev zlib1g-dev
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target meowclimb
exec build/meowclimb "$@"
