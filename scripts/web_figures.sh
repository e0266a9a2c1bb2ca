#!/usr/bin/env bash
# Figures of the web build in headless Chromium as a phone: download sizes, navigation to the
# first frame, frames per second and main-thread time with the CPU throttled 4x, peak memory,
# and screenshots (build-web/figures/). Builds first, as scripts/web_test.sh does.
#
#   scripts/web_figures.sh [--no-build] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=1
if [ "${1:-}" = "--no-build" ]; then
  build=0
  shift
fi
out="${1:-build-web/figures}"
scripts/deps.sh chromium nodejs
command -v npm >/dev/null || scripts/deps.sh npm
mkdir -p build-web
if [ "$build" -eq 1 ]; then
  scripts/web.sh --build-only >build-web/web_build.log 2>&1 || { cat build-web/web_build.log; exit 1; }
fi
stamp=tests/web/node_modules/.installed-from-lock
if ! cmp -s tests/web/package-lock.json "$stamp" 2>/dev/null; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix tests/web --no-audit --no-fund >build-web/npm_ci.log 2>&1 \
    || { cat build-web/npm_ci.log; exit 1; }
  cp tests/web/package-lock.json "$stamp"
fi
node tests/web/figures.mjs "$out"
