#!/usr/bin/env bash
# The web build's tools and libraries: emscripten from Debian, and zlib and libpng as Debian's
# own source packages, unpacked into build-web/deps/ for emcc to compile (emscripten's ports
# cannot be downloaded). Adds a deb-src line for the mirror the system already uses when none
# is there (root only). Quiet when everything is in place.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh emscripten nodejs python3 dpkg-dev cmake make
deps=build-web/deps
mkdir -p "$deps"

# Debian's source package names and the folder each unpacks to (matched by prefix).
sources=(zlib libpng1.6)

have_all=1
for pkg in "${sources[@]}"; do
  [ -f "$deps/$pkg.unpacked" ] || have_all=0
done
[ "$have_all" -eq 1 ] && exit 0

if ! apt-get source --print-uris zlib >/dev/null 2>&1; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "No deb-src line for apt. Add one for your Debian mirror (Types: deb-src) and run apt-get update." >&2
    exit 1
  fi
  list=/etc/apt/sources.list.d/meowclimb-src.sources
  # The same mirrors and suites as the binary packages, for source packages.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ "$f" = "$list" ] && continue
    sed -e 's/^Types: deb$/Types: deb-src/' "$f"
    echo
  done >"$list"
  if ! grep -q '^Types: deb-src' "$list"; then
    grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | sed 's/^deb /deb-src /' >"$list.tmp" || true
    rm -f "$list"
    mv "$list.tmp" /etc/apt/sources.list.d/meowclimb-src.list
  fi
  apt-get update -qq
fi

for pkg in "${sources[@]}"; do
  [ -f "$deps/$pkg.unpacked" ] && continue
  echo "Fetching Debian's source of $pkg"
  (cd "$deps" && apt-get source -qq "$pkg" >/dev/null)
  touch "$deps/$pkg.unpacked"
done
