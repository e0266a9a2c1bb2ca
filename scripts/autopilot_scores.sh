#!/usr/bin/env bash
# How far the autopilot gets: for each seed, the first run from launch, played headless
# with drawing off. Prints one line per seed (seed, score, whether the stars phase was
# reached, whether the run had ended when the frame limit came, the coins picked up) and a
# total line. The autopilot does not lose, so a run normally goes on until the frame limit
# and the limit sets the score (1489 at 40000 frames, whatever the seed): the coins are what
# differs from course to course (a run that ended early shows its score and "-" for coins).
#
#   scripts/autopilot_scores.sh [FIRST_SEED [LAST_SEED [FRAMES]]]    default 1 20 40000
#
# Builds build/meowclimb first when it is missing or older than the sources.
set -euo pipefail

first=${1:-1}
last=${2:-20}
frames=${3:-40000}   # about 11 minutes of play; the stars phase climbs on without end

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
bin="$build/meowclimb"
if [[ ! -x "$bin" ]] || [[ -n "$(find "$root/src" "$root/CMakeLists.txt" -newer "$bin" -print -quit)" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j6 --target meowclimb >/dev/null
fi

dumps=$(mktemp -d)
trap 'rm -rf "$dumps"' EXIT

printf '%-6s %7s %6s %6s %6s\n' seed score stars ended coins
stars=0 above=0 total=0 count=0 coins_total=0
for ((seed = first; seed <= last; ++seed)); do
  # "run 1 score S stars 0|1 ended 0|1 frame F"; the dump at the last frame holds the save's
  # coins (a fresh save starts with none).
  rm -f "$dumps"/frame-*.json
  line=$("$bin" --headless --autopilot --no-draw --seed "$seed" --frames "$frames" \
    --report-runs --stop-after-runs 1 --dump-at "$frames" --dump-dir "$dumps" | head -n 1)
  read -r _ _ _ score _ star _ ended _ _ <<<"$line"
  coins=$(grep -o '"cat_coins":[0-9]*' "$dumps/frame-$frames.json" 2>/dev/null | head -n 1 | cut -d: -f2 || true)
  printf '%-6s %7s %6s %6s %6s\n' "$seed" "$score" "$([[ $star == 1 ]] && echo yes || echo no)" \
    "$([[ $ended == 1 ]] && echo yes || echo no)" "${coins:--}"
  ((count += 1, total += score, coins_total += ${coins:-0}))
  ((star == 1)) && ((stars += 1))
  ((score > 250)) && ((above += 1))
done
echo "total: $count seeds, stars phase in $stars, score above 250 in $above, scores summed $total, coins summed $coins_total"
