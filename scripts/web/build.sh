#!/usr/bin/env bash
# Builds the web version: the page in build-web/site (module, data, the page's files; a link to
# build-web/game/site) and the runner for node in build-web/game/bin/ragdoll-arena.js. The libraries
# come from Debian's sources, built once (scripts/web/build-deps.sh). Quiet unless something fails;
# progress on stderr.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
scripts/setup.sh scripts/web/packages.txt
scripts/web/build-deps.sh
source scripts/web/env.sh
log=build-web/game-build.log
mkdir -p build-web
echo "web: building the game with emscripten (log: $log)" >&2
if ! { emcmake cmake -S . -B build-web/game -G Ninja -DCMAKE_BUILD_TYPE=Release &&
       cmake --build build-web/game -j "$(nproc)"; } >"$log" 2>&1; then
  tail -n 60 "$log" >&2
  exit 1
fi
# The page's files where the server and the tests look for them.
ln -sfn game/site build-web/site
echo "web: built build-web/site and build-web/game/bin/ragdoll-arena.js" >&2
