#!/usr/bin/env bash
# The web build's tests in headless Chromium (tests/web/): builds the site (scripts/web.sh
# --build-only), the native game for the headless side of the scenario comparison, installs
# the tests' node packages (npm ci, puppeteer-core only: it downloads no browser), and runs
# them against the system's /usr/bin/chromium on a free 127.0.0.1 port. Quiet while things go
# well; ends with one summary line. Exits non-zero on any failure.
#
#   scripts/web_test.sh [--no-build]     --no-build: test the site as it is
set -euo pipefail
cd "$(dirname "$0")/.."
build=1
case "${1:-}" in
  --no-build) build=0 ;;
  "") ;;
  *) echo "usage: scripts/web_test.sh [--no-build]" >&2; exit 2 ;;
esac
scripts/deps.sh chromium nodejs
# npm comes with some builds of nodejs (NodeSource's); Debian's own nodejs needs its npm.
command -v npm >/dev/null || scripts/deps.sh npm
start=$SECONDS
log=build-web/web_test.log
mkdir -p build-web

source scripts/quiet.sh

if [ "$build" -eq 1 ]; then
  quiet build-web/web_build.log scripts/web.sh --build-only
  if [ ! -f build/CMakeCache.txt ]; then
    quiet build-web/native_configure.log cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  scripts/server_deps.sh
  quiet build-web/native_build.log cmake --build build -j"$(nproc)" --target meowclimb meowclimb_server
fi

# The installed packages follow the lock file: npm ci again only when it changed.
stamp=tests/web/node_modules/.installed-from-lock
if ! cmp -s tests/web/package-lock.json "$stamp" 2>/dev/null; then
  export PUPPETEER_SKIP_DOWNLOAD=1
  quiet build-web/npm_ci.log npm ci --prefix tests/web --no-audit --no-fund
  cp tests/web/package-lock.json "$stamp"
fi

if (cd tests/web && node --test --test-concurrency=1 --test-reporter=tap web.test.mjs phone.test.mjs saves.test.mjs online.test.mjs) >"$log" 2>&1; then
  passed="$(grep -E '^# pass ' "$log" | awk '{print $3}')"
  echo "== web build in Chromium (build-web/site/): OK: ${passed:-all} tests passed ($((SECONDS - start)) s)"
else
  # Each failure with its details (from its "not ok" line to the end of its block).
  awk '/^ *not ok /{shown=1} shown{print} shown && /^ *\.\.\.$/{shown=0}' "$log"
  failed="$(grep -E '^# fail ' "$log" | awk '{print $3}')"
  echo "== web build in Chromium (build-web/site/): FAILED: ${failed:-some} tests failed (log: $log)"
  exit 1
fi
