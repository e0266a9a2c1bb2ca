#!/usr/bin/env bash
# Builds the web version into build-web/site/ and serves it on 127.0.0.1, printing the
# address to open.
#
#   scripts/web.sh [--build-only] [--port N]
#
# The assets come from the native asset generator (built in build-web/host/), the game from
# emscripten (build-web/). --build-only builds and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port) port="$2"; shift ;;
    *) echo "usage: scripts/web.sh [--build-only] [--port N]" >&2; exit 2 ;;
  esac
  shift
done
scripts/web_deps.sh
scripts/deps.sh opus-tools lame python3 brotli
# Debian's emscripten runs its JavaScript tools with the system's node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="$(nproc)"

source scripts/quiet.sh

mkdir -p build-web/host
quiet build-web/host/configure.log cmake -S . -B build-web/host -DCMAKE_BUILD_TYPE=Release -DMC_BUILD_GAME=OFF
quiet build-web/host/build.log cmake --build build-web/host -j"$jobs" --target assets
quiet build-web/configure.log emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
  -DMC_WEB_ASSETS="$PWD/build-web/host/assets" -DMC_WEB_PRELOAD_SOUNDS=OFF
quiet build-web/build.log cmake --build build-web -j"$jobs"
if grep -q 'warning:' build-web/build.log; then grep -A3 'warning:' build-web/build.log; fi
# The page's files, every sound as Ogg Opus and MP3 (a browser fetches one of the two), the
# icons, the logo and file addresses stamped into the page, the file list, the service
# worker's build stamp, and the compressed copies (brotli and gzip).
quiet build-web/pack.log scripts/web_pack.py build-web/host/assets build-web/site
tail -1 build-web/pack.log
echo "Built build-web/site/:"
(cd build-web/site && ls -l meowclimb.js meowclimb.wasm meowclimb.data | awk '{printf "  %-16s %9d bytes\n", $9, $5}')
[ "$build_only" -eq 1 ] && exit 0
echo "Serving build-web/site/ at http://127.0.0.1:$port/ (compressed copies sent where asked; Ctrl-C stops)"
exec scripts/web_serve.py build-web/site --port "$port"
