#!/usr/bin/env bash
# Sets up, builds Release and starts the game: ./run.sh [ARGS]
# ./run.sh --web [--port N] builds the web version and serves it on http://127.0.0.1:8080/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
if [[ "${1:-}" == "--web" ]]; then
  scripts/web/build.sh
  exec python3 scripts/web/serve.py "${@:2}"
fi
scripts/setup.sh
# The build says nothing unless it fails, so the game's own output (--help, --version) stands alone.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build --target ragdoll-arena; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
exec build/bin/ragdoll-arena "$@"
