#!/usr/bin/env bash
# The headless benchmarks as docs/PERFORMANCE.md quotes them: each benchmark run in ROUNDS
# interleaved rounds (google benchmark's random interleaving, so that a busy moment of the
# machine falls on all of them), printed as median [min, max] of the time a frame (or a
# picture, CPU time) and of frames a second, with the machine and its load before and after.
# It prints figures; it is not a test.
#
#   bench/headless_figures.sh [--rounds N] [--build DIR] [--filter REGEX] [--cpus LIST]
#
#   --rounds N      rounds of every benchmark (default 5)
#   --build DIR     the build folder holding meowclimb_bench (default build)
#   --filter REGEX  which benchmarks (default PlayRoom: with and without drawing)
#   --cpus LIST     run on these CPUs only (taskset -c LIST)
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=5 build=build filter=PlayRoom cpus=""
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --filter) filter="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    *) sed -n '2,14p' "$0" >&2; exit 2 ;;
  esac
done
if [ ! -x "$build/meowclimb_bench" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j4 --target meowclimb_bench >/dev/null
pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")

echo "machine: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1), $(nproc) cores${cpus:+, runs on CPUs $cpus}"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"${pin[@]}" "$build/meowclimb_bench" --benchmark_filter="$filter" --benchmark_repetitions="$rounds" \
  --benchmark_enable_random_interleaving=true --benchmark_format=json >"$out" 2>/dev/null
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$out" "$rounds" <<'PY'
import json, statistics, sys

runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type") == "iteration"]
by_name = {}
for b in runs:
    by_name.setdefault(b["run_name"], []).append(b)

def spread(values, fmt):
    v = sorted(values)
    return (fmt + " [" + fmt + ", " + fmt + "]") % (statistics.median(v), v[0], v[-1])

print("%s rounds, median [min, max]" % sys.argv[2])
print("| benchmark | us a frame | frames a second |")
print("|---|---|---|")
for name, bs in by_name.items():
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[bs[0]["time_unit"]]
    us = [b["cpu_time"] * scale for b in bs]  # CPU time, as items_per_second uses
    per_s = [b.get("items_per_second", 0) / 1000 for b in bs]
    print("| %s | %s | %s k |" % (name, spread(us, "%.2f"), spread(per_s, "%.1f")))
PY
