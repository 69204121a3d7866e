#!/usr/bin/env bash
# Sets up, builds and runs every test: the Release build, the address/undefined-sanitizer build, the
# fuzz targets once over their seeds, then the web build, under node and in Chromium.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/setup.sh
scripts/check-format.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRA_SANITIZE=ON -DRA_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
scripts/fuzz.sh --seeds  # every fuzz target builds and takes its seeds
scripts/web/build.sh
scripts/web/test.sh
