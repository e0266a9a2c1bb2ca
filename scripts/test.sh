#!/usr/bin/env bash
# Builds everything and runs every test: once in the normal build (build/), once with
# AddressSanitizer and UndefinedBehaviorSanitizer (build/asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh g++ cmake make libsdl2-dev libpng-dev zlib1g-dev libgtest-dev libbenchmark-dev
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DMC_SANITIZE=ON >/dev/null
cmake --build build/asan -j"$jobs" --target meowclimb_tests meowclimb
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j"$jobs"
