#!/usr/bin/env bash
# Soak: the autopilot plays RUNS runs in a row headless in the sanitizer build, losing on
# purpose (--autopilot-give-up) so that every run ends in a game over and the next starts
# from the game-over screen. Passes when no sanitizer report appears, the game exits 0, and
# the resident memory peak (VmHWM, read from /proc while the game runs) after the last run
# is within LIMIT percent of the peak after run CHECKPOINT.
#
# usage: scripts/soak.sh [--runs N] [--checkpoint N] [--give-up SCORE] [--limit PCT]
#                        [--bin PATH] [--draw]
# defaults: 500 runs, checkpoint 50, give up from score 30, 5 %, build/asan/meowclimb,
# drawing off (--draw renders every frame too: about six times slower).
set -euo pipefail
cd "$(dirname "$0")/.."

runs=500 checkpoint=50 give_up=30 limit=5 bin=build/asan/meowclimb draw=(--no-draw) quarantine_mb=16
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --checkpoint) checkpoint="$2"; shift 2 ;;
    --give-up) give_up="$2"; shift 2 ;;
    --limit) limit="$2"; shift 2 ;;
    --bin) bin="$2"; shift 2 ;;
    --draw) draw=(); shift ;;
    --quarantine-mb) quarantine_mb="$2"; shift 2 ;;
    *) echo "soak: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [ "$checkpoint" -ge "$runs" ]; then
  echo "soak: --checkpoint must be below --runs" >&2
  exit 2
fi
[ -x "$bin" ] || { echo "soak: no $bin (build it: see the README's development section)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
errors="$work/stderr"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:quarantine_size_mb=$quarantine_mb"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Peak resident memory of a process in kB.
peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

start=$SECONDS
# One run more than asked for, so that the game still stands when the last asked-for run
# has ended and its peak is read.
exec 3< <(exec "$bin" --headless --frames 1000000000 --autopilot --autopilot-give-up "$give_up" \
  "${draw[@]}" --report-runs --stop-after-runs "$((runs + 1))" --save-dir "$work" 2>"$errors")
pid=$!
peak_at_checkpoint=0 peak_at_end=0 ended=0
while IFS= read -r line <&3; do
  case "$line" in
    *" ended 1 "*) ended=$((ended + 1)) ;;
    *) continue ;;
  esac
  if [ "$ended" -eq "$checkpoint" ]; then peak_at_checkpoint="$(peak_kb "$pid")"; fi
  if [ "$ended" -eq "$runs" ]; then peak_at_end="$(peak_kb "$pid")"; fi
  if [ $((ended % 50)) -eq 0 ]; then echo "soak: $ended runs ended, $((SECONDS - start)) s"; fi
done
set +e
wait "$pid"
rc=$?
set -e

fail=0
if [ "$rc" -ne 0 ]; then echo "soak: the game exited with $rc" >&2; fail=1; fi
if grep -qE 'runtime error|AddressSanitizer|LeakSanitizer' "$errors"; then
  echo "soak: sanitizer report:" >&2
  cat "$errors" >&2
  fail=1
fi
if [ "$ended" -lt "$runs" ]; then echo "soak: only $ended of $runs runs ended" >&2; fail=1; fi
if [ "$peak_at_checkpoint" -le 0 ] || [ "$peak_at_end" -le 0 ]; then
  echo "soak: could not read the memory peaks" >&2
  fail=1
else
  growth="$(awk -v a="$peak_at_checkpoint" -v b="$peak_at_end" 'BEGIN {printf "%.2f", (b - a) * 100 / a}')"
  echo "soak: $runs runs in $((SECONDS - start)) s; peak after run $checkpoint: $peak_at_checkpoint kB," \
    "after run $runs: $peak_at_end kB ($growth %)"
  if awk -v g="$growth" -v l="$limit" 'BEGIN {exit !(g > l)}'; then
    echo "soak: memory grew more than $limit %" >&2
    fail=1
  fi
fi
[ "$fail" -eq 0 ] && echo "soak: passed"
exit "$fail"
