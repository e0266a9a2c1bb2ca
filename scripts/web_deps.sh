#!/usr/bin/env bash
# The web build's Debian packages: emscripten (and the node.js its tools run on), and what
# the native asset generator builds with. The game compiled for the browser needs no zlib or
# libpng: it has its own PNG codec and CRC-32.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh emscripten nodejs python3 g++ cmake make libpng-dev zlib1g-dev
