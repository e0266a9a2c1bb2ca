#!/usr/bin/env bash
# Builds the leaderboard service and starts it on 127.0.0.1 with its SQLite store in
# server-data/ (see docs/SERVER.md). It prints its address once it listens. Extra arguments
# go to the server: --port N, --database postgresql://..., --data-dir DIR, --help.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh g++ cmake make libsdl2-dev libpng-dev zlib1g-dev libgtest-dev
scripts/server_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target meowclimb_server >/dev/null
exec build/meowclimb_server --data-dir server-data "$@"
