#!/bin/bash
# Instructions per frame of the headless game, counted by callgrind: stable where timings
# are noisy, so two builds can be compared on any machine.
#
#   bench/callgrind_frames.sh [--no-draw-only] [BUILD_DIR [SHORT [LONG [SEED]]]]
#
# Late in a long run (seed 1 passes score 11 600 near frame 118 000 and 12 200 near 121 000):
#   bench/callgrind_frames.sh --no-draw-only build 118000 121000    # about a minute
#   bench/callgrind_frames.sh --no-draw-only build 19000 22000      # score 400 or so
#
# Runs the autopilot (seed SEED, default 1) under valgrind --tool=callgrind, counting only
# inside World::run_frame, for SHORT (default 1000) and LONG (default 4000) frames, with
# drawing and without; and once more without drawing, counting the autopilot's planning
# too, as the no-draw benchmark (BM_PlayRoomNoDraw) pays for it. The difference of the two
# runs divided by LONG - SHORT frames is the cost of a frame in the play room, without
# start-up, the boot room or the first frames.
# Prints one line each: "drawing: N instructions a frame", "no drawing: N ..." and
# "no drawing, with the planner: N ..." (with --no-draw-only, the "no drawing" line alone).
set -euo pipefail

modes=(drawing "no drawing" "no drawing, with the planner")
if [[ ${1:-} == --no-draw-only ]]; then
  modes=("no drawing")
  shift
fi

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

frame_fn='mc::World::run_frame()'
planner_fn='mc::Autopilot::plan(mc::World&)'

# Instructions counted inside the functions of $2 (comma-separated) for a run of $1 frames
# (more flags after).
instructions() {
  local frames=$1 counted=$2
  shift 2
  local toggles=()
  IFS=, read -ra fns <<<"$counted"
  for fn in "${fns[@]}"; do toggles+=(--toggle-collect="$fn"); done
  valgrind --tool=callgrind --callgrind-out-file="$work/out" "${toggles[@]}" \
    "$game" --headless --frames "$frames" --seed "$seed" --autopilot "$@" >/dev/null 2>"$work/log"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log"
}

for mode in "${modes[@]}"; do
  flags=()
  counted=$frame_fn
  [[ $mode == no* ]] && flags=(--no-draw)
  [[ $mode == *planner ]] && counted="$frame_fn,$planner_fn"
  a=$(instructions "$short" "$counted" "${flags[@]}")
  b=$(instructions "$long" "$counted" "${flags[@]}")
  echo "$mode: $(( (b - a) / (long - short) )) instructions a frame (frames $short to $long, seed $seed)"
done
