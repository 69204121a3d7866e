#!/usr/bin/env bash
# Sets up, builds Release and starts the game: ./run.sh [ARGS]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target ragdoll-arena
exec build/bin/ragdoll-arena "$@"
