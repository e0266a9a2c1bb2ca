#!/usr/bin/env bash
# Builds the leaderboard service and starts it on 127.0.0.1 with its SQLite store in
# server-data/ (see docs/SERVER.md). It prints its address once it listens. When the web
# build is there (build-web/site, from scripts/web.sh --build-only; --web builds it first)
# the service serves it at /play/, playing online with this service, and /watch/RUN plays a
# run in it. Other arguments go to the server: --port N, --database postgresql://...,
# --data-dir DIR, --help.
set -euo pipefail
cd "$(dirname "$0")/.."
args=()
web=0
for a in "$@"; do
  if [ "$a" = "--web" ]; then web=1; else args+=("$a"); fi
done
scripts/deps.sh g++ cmake make libsdl2-dev libpng-dev zlib1g-dev libgtest-dev
scripts/server_deps.sh
if [ "$web" -eq 1 ]; then scripts/web.sh --build-only >/dev/null; fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target meowclimb_server >/dev/null
site=()
if [ -f build-web/site/index.html ]; then
  site=(--site build-web/site)
else
  echo "scripts/server.sh: no web build (build-web/site): the board is served, the game in the browser is not (--web builds it)" >&2
fi
exec build/meowclimb_server --data-dir server-data "${site[@]}" "${args[@]}"
