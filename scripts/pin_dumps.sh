#!/usr/bin/env bash
# Writes the dumps of a fixed set of headless runs into OUT, so that a change meant to keep
# the game's behaviour can be checked byte for byte against a build from before it:
#   scripts/pin_dumps.sh build-old /tmp/before && scripts/pin_dumps.sh build /tmp/after
#   diff -r /tmp/before /tmp/after && echo identical
# The set: a plain run, the example climb, the scenario corpus, autopilot runs on several
# seeds and displays (long enough to reach the upper stretches), runs that end in game overs
# and go on through the next runs, and the same without drawing.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:?usage: scripts/pin_dumps.sh BUILD_DIR OUT_DIR}"
out="${2:?usage: scripts/pin_dumps.sh BUILD_DIR OUT_DIR}"
bin="$build/meowclimb"
mkdir -p "$out"

# run NAME ARGS...: one headless run whose dumps go into OUT/NAME (plus its stdout).
run() {
  local name="$1"
  shift
  mkdir -p "$out/$name"
  "$bin" --headless --dump-dir "$out/$name" "$@" >"$out/$name/stdout.txt" 2>"$out/$name/stderr.txt" || \
    echo "exit $?" >>"$out/$name/stdout.txt"
}

run plain --frames 400 --dump-at 100,200,400
run first_climb --frames 400 --script docs/examples/first_climb.txt --dump-at 150,250,400
for script in tests/fuzz_corpus/scenario/*.txt; do
  run "corpus_$(basename "$script" .txt)" --frames 600 --script "$script" --dump-at 300,600
done
for seed in 1 2 3 7; do
  for display in 540x960 1080x1920 720x1600 1536x2048; do
    run "pilot_${seed}_${display}" --frames 20000 --seed "$seed" --display "$display" --autopilot \
      --dump-at 5000,12000,20000
  done
done
for seed in 1 5; do
  run "gameovers_$seed" --frames 30000 --seed "$seed" --autopilot --autopilot-give-up 30 \
    --report-runs --dump-at 3000,9000,18000,30000
  run "nodraw_$seed" --frames 60000 --seed "$seed" --autopilot --autopilot-give-up 60 \
    --no-draw --report-runs --dump-at 60000
done
# Log lines that name the temporary save folder differ from run to run.
find "$out" -name '*.json' -exec sed -i -E 's#/tmp/[A-Za-z0-9_.-]+#/tmp/X#g' {} +
find "$out" -name 'std*.txt' -exec sed -i -E 's#/tmp/[A-Za-z0-9_.-]+#/tmp/X#g' {} +
echo "pin_dumps: $(find "$out" -type f | wc -l) files in $out"
