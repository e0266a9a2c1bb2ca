#!/bin/sh
# The long forced-kill proof: 10 000 SIGKILLs of a child process saving the four maps in a
# loop, each followed by a load of every map (about 30 s on a memory-backed folder). Pass
# --dir FOLDER to run it on a given file system (much slower on a disk, where every save
# waits for its fsyncs), or --kills N for another count.
#   scripts/save_kill_long.sh [BUILD_DIR] [save_kill options]
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
cmake --build "$build" --target save_kill >/dev/null
exec "$build/save_kill" --kills 10000 --seed "$(date +%s)" "$@"
