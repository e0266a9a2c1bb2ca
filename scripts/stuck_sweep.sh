#!/usr/bin/env bash
# Looks for runs that can neither go on nor end. For each seed and each score S, the first
# run from launch is played headless by the autopilot up to S and then left to a careless
# player: nobody (nothing is touched any more), the random slider (--bot random) or the
# one-row slider (--bot one-row). Every run must end or score within SECONDS (default 30)
# of game time; one that does not is stopped by --stuck-after and listed with the command
# that replays it.
#
#   scripts/stuck_sweep.sh [FIRST_SEED [LAST_SEED [SCORE_STEP [SECONDS]]]]   default 1 20 2 30
#   (JOBS=N runs N games at once, default one per core; MEOWCLIMB=BINARY plays that
#   build instead of building build/meowclimb)
#
# The scores run from 0 to 262, so that the pilot lets go in every stretch: the waterfall
# (the cat meets its rows at scores 7-50), the tree (51-100), the clouds (101-150), space
# (151-200) and, in the stars phase, the rainbow (from 201; the eight empty rows before it
# hold nothing to touch, so the pilot crosses them as idly as anyone). Prints one line per
# stretch and player (runs, how many ended, how many were stuck, the mean and the longest
# game time from the pilot letting go to the end) and the stuck runs, and exits non-zero
# when there are any.
# Builds build/meowclimb first when it is missing or older than the sources.
set -euo pipefail

first=${1:-1}
last=${2:-20}
step=${3:-2}
seconds=${4:-30}
top_score=262

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
bin="${MEOWCLIMB:-$build/meowclimb}"
source "$root/scripts/quiet.sh"
if [[ -z ${MEOWCLIMB:-} ]] && { [[ ! -x "$bin" ]] || [[ -n "$(find "$root/src" "$root/CMakeLists.txt" -newer "$bin" -print -quit)" ]]; }; then
  quiet "$build/stuck_sweep_build.log" cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  quiet "$build/stuck_sweep_build.log" cmake --build "$build" -j"$(nproc)" --target meowclimb
fi

# The stretch the cat is in once the score is S: the row it meets was laid seven rows
# earlier, so each stretch is met a few points after its first score.
stretch_of() {
  local s=$1
  if ((s <= 50)); then echo waterfall
  elif ((s <= 100)); then echo tree
  elif ((s <= 150)); then echo clouds
  elif ((s <= 200)); then echo space
  else echo rainbow
  fi
}

# one SEED SCORE PLAYER: "STRETCH PLAYER ENDED STUCK FRAMES_AFTER_LETTING_GO SEED SCORE"
one() {
  local seed=$1 score=$2 player=$3 bot=()
  [[ $player != nobody ]] && bot=(--bot "$player")
  # The autopilot climbs about a row a second; room for it to reach S and for the run after.
  local frames=$((600 + score * 80 + 4 * seconds * 60))
  local out rc=0
  out=$("$bin" --headless --no-draw --autopilot --seed "$seed" --frames "$frames" \
    --autopilot-idle-at "$score" "${bot[@]}" --stuck-after "$seconds" \
    --report-runs --stop-after-runs 1) || rc=$?
  local ended=0 stuck=0 idle_frame end_frame
  [[ $out == *"ended 1"* ]] && ended=1
  ((rc == 4)) && stuck=1
  idle_frame=$(sed -nE 's/^autopilot: idle from frame ([0-9]+).*/\1/p' <<<"$out")
  end_frame=$(sed -nE 's/^run .* frame ([0-9]+)$/\1/p' <<<"$out" | tail -n 1)
  # Frames from the pilot letting go to the end of the run (or to where it was stopped).
  echo "$(stretch_of "$score") $player $ended $stuck $((${end_frame:-0} - ${idle_frame:-0})) $seed $score"
}
export -f one stretch_of
export bin seconds

results=$(
  for ((seed = first; seed <= last; ++seed)); do
    for ((score = 0; score <= top_score; score += step)); do
      for player in nobody random one-row; do echo "$seed $score $player"; done
    done
  done | xargs -P "${JOBS:-$(nproc)}" -n 3 bash -c 'one "$@"' _
)

printf '%-10s %-8s %6s %6s %6s %9s %9s\n' stretch player runs ended stuck "mean end" "last end"
for stretch in waterfall tree clouds space rainbow; do
  for player in nobody random one-row; do
    awk -v s="$stretch" -v p="$player" '$1 == s && $2 == p {
        n++; e += $3; k += $4; t += $5; if ($5 > most) most = $5 }
      END { if (n) printf "%-10s %-8s %6d %6d %6d %8.1fs %8.1fs\n", s, p, n, e, k, t / n / 60, most / 60 }' \
      <<<"$results"
  done
done
echo "(mean end, last end: seconds of game time from the pilot letting go to the end of the run)"
total=$(wc -l <<<"$results")
stuck=$(awk '$4 == 1' <<<"$results" | wc -l)
echo "total: $total runs (seeds $first-$last, scores 0-$top_score step $step), stuck $stuck"
if ((stuck > 0)); then
  echo "stuck runs (replay: build/meowclimb --headless --autopilot --seed SEED --autopilot-idle-at SCORE [--bot PLAYER] ...):"
  awk '$4 == 1 { print "  seed " $6 " score " $7 " player " $2 }' <<<"$results"
  exit 1
fi
