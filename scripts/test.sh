#!/usr/bin/env bash
# Builds everything and runs every test: once in the normal build (build/), once with
# AddressSanitizer and UndefinedBehaviorSanitizer (build/asan/), then the web build in
# headless Chromium (scripts/web_test.sh). Quiet while things go well:
# a failing build prints its log, failing tests print their output, compiler warnings are
# shown, and each build ends with one summary line. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh g++ cmake make libsdl2-dev libpng-dev zlib1g-dev libgtest-dev libbenchmark-dev
# The leaderboard service's libraries and PostgreSQL (its tests start a cluster of their own).
scripts/server_deps.sh
jobs="$(nproc)"
failed=0

source scripts/quiet.sh

# test_build DIR NAME CMAKE_ARGS... -- BUILD_ARGS...: configures, builds and tests one tree.
test_build() {
  local dir="$1" name="$2"
  shift 2
  local configure=() build=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do configure+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  build=("$@")
  mkdir -p "$dir"
  local start=$SECONDS
  quiet "$dir/configure.log" cmake -S . -B "$dir" "${configure[@]}"
  quiet "$dir/build.log" cmake --build "$dir" -j"$jobs" "${build[@]}"
  local warnings
  warnings="$(grep -c 'warning:' "$dir/build.log" || true)"
  if [ "$warnings" -gt 0 ]; then
    grep -A3 'warning:' "$dir/build.log"
  fi
  local summary
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir "$dir" --output-on-failure -j"$jobs" >"$dir/ctest.log" 2>&1; then
    summary="$(grep -E '^[0-9]+% tests passed' "$dir/ctest.log" || echo "tests passed")"
    echo "== $name: OK: $warnings warnings, $summary ($((SECONDS - start)) s)"
  else
    # The failing tests' output and ctest's list of them, without the lines of the passes.
    grep -vE '^ *(Start +[0-9]+: |[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed )' "$dir/ctest.log" || true
    summary="$(grep -E 'tests passed|tests failed' "$dir/ctest.log" | tail -1 || true)"
    echo "== $name: FAILED: ${summary:-ctest did not finish} (log: $dir/ctest.log)"
    failed=1
  fi
}

test_build build "normal build (build/)" -DCMAKE_BUILD_TYPE=RelWithDebInfo
test_build build/asan "ASan/UBSan build (build/asan/)" -DCMAKE_BUILD_TYPE=Debug -DMC_SANITIZE=ON \
  -- --target meowclimb_tests meowclimb meowclimb_server_tests
# The long forced-kill proof (10 000 kills, about 30 s); ctest runs a short one.
quiet build/save_kill_long.log scripts/save_kill_long.sh build
echo "== $(tail -1 build/save_kill_long.log)"
# The web build and its tests in headless Chromium (about half a minute); it prints its own
# summary line and, on failure, the failing tests.
scripts/web_test.sh || failed=1
if [ "$failed" -ne 0 ]; then
  echo "test.sh: FAILED (the failing tests are listed above)" >&2
  exit 1
fi
echo "test.sh: all passed"
