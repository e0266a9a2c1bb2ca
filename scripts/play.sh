#!/usr/bin/env bash
# Builds Meow Climb and opens its window. Extra arguments go to the game (see --help).
# Quiet while things go well, like scripts/test.sh: the build's lines go into
# build/configure.log and build/build.log (printed only when the build fails) and the game's
# own log into build/play.log (its end printed only when the game stops with an error). A
# machine without a sound card is said once, in one line.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh g++ cmake make libsdl2-dev libpng-dev zlib1g-dev
source scripts/quiet.sh
mkdir -p build
quiet build/configure.log cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
quiet build/build.log cmake --build build -j"$(nproc)" --target meowclimb
for arg in "$@"; do
  [[ $arg == --help ]] && exec build/meowclimb --help
done

echo "play.sh: Meow Climb is open; close its window to quit (the game's log: build/play.log)"
status=0
build/meowclimb "$@" 2>&1 | tee build/play.log |
  sed -u -nE -e 's/^desktop: no sound device.*/play.sh: no sound device: the game plays silently/p' \
    -e '/^meowclimb: /p' || status=${PIPESTATUS[0]}
if ((status != 0)); then
  tail -n 20 build/play.log
  echo "play.sh: the game stopped with exit status $status (log: build/play.log)" >&2
  exit "$status"
fi
