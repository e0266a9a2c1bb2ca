#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz/, -DMC_FUZZ=ON: libFuzzer, ASan and
# UBSan) and runs them all at once, each for SECONDS (default 600), each from its seed corpus
# in tests/fuzz_corpus/TARGET/ grown in build/fuzz/corpus/TARGET/. Prints one line per
# target: executions, corpus size, time, and whether it found anything (a crash, leak or
# time-out leaves its input in build/fuzz/artifacts/TARGET/ and fails the script).
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh clang libclang-rt-14-dev cmake make libpng-dev zlib1g-dev
seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(save_file scenario clock png wav sprite_manifest sprite_atlas store_event run_record)
dir=build/fuzz
# Each input's time limit (seconds) and memory limit: far above what any sound input takes.
per_input_timeout=10
rss_limit_mb=2048

mkdir -p "$dir"
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMC_FUZZ=ON \
  -DMC_BUILD_GAME=OFF >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
cmake --build "$dir" -j"$(nproc)" --target "${targets[@]/#/fuzz_}" >"$dir/build.log" 2>&1 ||
  { tail -50 "$dir/build.log"; exit 1; }

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$t" "$dir/artifacts/$t"
  ( cd "$dir" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "./fuzz_$t" -max_total_time="$seconds" -timeout="$per_input_timeout" \
      -rss_limit_mb="$rss_limit_mb" -print_final_stats=1 -artifact_prefix="artifacts/$t/" \
      "corpus/$t" "../../tests/fuzz_corpus/$t" >"fuzz_$t.log" 2>&1 ) &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if ! wait "${pids[$i]}"; then failed=1; fi
  log="$dir/fuzz_$t.log"
  execs="$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')"
  rate="$(grep -oE 'stat::average_exec_per_sec: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')"
  corpus="$(ls "$dir/corpus/$t" | wc -l)"
  cov="$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)"
  found="$(ls "$dir/artifacts/$t" | wc -l)"
  echo "fuzz_$t: $execs execs ($rate/s) in ${seconds} s, corpus $corpus inputs, $cov, findings $found (log: $log)"
  [ "$found" -eq 0 ] || failed=1
done
[ "$failed" -eq 0 ] && echo "fuzz.sh: no crash, leak or time-out" || { echo "fuzz.sh: FOUND PROBLEMS" >&2; exit 1; }
