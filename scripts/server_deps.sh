#!/usr/bin/env bash
# The Debian packages the leaderboard service (server/) needs: the HTTP library, the JSON
# parser for what comes from outside, SQLite, and PostgreSQL with its C++ client (the
# PostgreSQL tests start a throwaway cluster of their own, so the server package is needed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh libcpp-httplib-dev libssl-dev libbrotli-dev zlib1g-dev nlohmann-json3-dev libsqlite3-dev libpqxx-dev postgresql pkg-config
