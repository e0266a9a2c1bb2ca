#!/bin/bash
# Instructions per frame of the headless game, counted by callgrind: stable where timings
# are noisy, so two builds can be compared on any machine.
#
#   bench/callgrind_frames.sh [BUILD_DIR [SHORT [LONG [SEED]]]]
#
# Runs the autopilot (seed SEED, default 1) under valgrind --tool=callgrind, counting only
# inside World::run_frame, for SHORT (default 1000) and LONG (default 4000) frames, with
# drawing and without. The difference of the two runs divided by LONG - SHORT frames is the
# cost of a frame in the play room, without start-up, the boot room or the first frames.
# Prints one line each: "drawing: N instructions a frame" and "no drawing: N ...".
set -euo pipefail

build=${1:-build}
short=${2:-1000}
long=${3:-4000}
seed=${4:-1}
for n in "$short" "$long" "$seed"; do
  if [[ ! $n =~ ^[0-9]+$ ]]; then
    echo "callgrind_frames: SHORT, LONG and SEED are whole numbers (got '$n')" >&2
    exit 2
  fi
done
game="$build/meowclimb"
if [[ ! -x "$game" ]]; then
  echo "callgrind_frames: no game at $game (build it first)" >&2
  exit 2
fi
if ! command -v valgrind >/dev/null; then
  echo "callgrind_frames: valgrind is not installed" >&2
  exit 2
fi
if (( long <= short )); then
  echo "callgrind_frames: LONG ($long) must be more than SHORT ($short)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instructions counted inside the frame function for a run of $1 frames (more flags after).
instructions() {
  local frames=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file="$work/out" --toggle-collect='mc::World::run_frame()' \
    "$game" --headless --frames "$frames" --seed "$seed" --autopilot "$@" >/dev/null 2>"$work/log"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log"
}

for mode in drawing "no drawing"; do
  flags=()
  [[ $mode == "no drawing" ]] && flags=(--no-draw)
  a=$(instructions "$short" "${flags[@]}")
  b=$(instructions "$long" "${flags[@]}")
  echo "$mode: $(( (b - a) / (long - short) )) instructions a frame (frames $short to $long, seed $seed)"
done
