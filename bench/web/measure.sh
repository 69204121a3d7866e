#!/usr/bin/env bash
# The web build's sizes and speed, each beside its baseline in the same run (after scripts/web/build.sh
# and the native Release build): the gzipped download, the page against a bare triangle page in
# Chromium, the store's writes between frames, and the headless frame's CPU under node against native.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
source scripts/web/env.sh
cmake --build build-web/game --target store-commit-bench triangle-page >/dev/null

echo "== download (gzip -9)"
total=0
for f in build-web/site/ragdoll-arena.{js,wasm,data}; do
  raw=$(stat -c %s "$f"); packed=$(gzip -9c "$f" | wc -c); total=$((total + packed))
  printf '%-32s %9d bytes, %8d gzipped\n' "${f#build-web/site/}" "$raw" "$packed"
done
awk -v t="$total" 'BEGIN {printf "module + data, gzipped: %d bytes (%.2f MiB)\n", t, t / 1048576}'

echo "== the store's writes between frames (node, in-memory file system)"
node --no-experimental-fetch build-web/game/bin/store-commit-bench.js

echo "== headless frame CPU, node against native: 3600 frames less 600, so start-up cancels (seed 7, alternating)"
work=$(mktemp -d)
trap 'rm -rf "$work"; kill $(jobs -p) 2>/dev/null || true' EXIT
cpu() {  # user + system seconds of one run: FRAMES GAME...
  local frames=$1
  shift
  rm -rf "$work/data"
  TIMEFORMAT=%U+%S
  { time "$@" --headless --frames "$frames" --seed 7 --data-dir "$work/data" >/dev/null 2>&1; } 2>&1 |
    awk -F+ '{print $1 + $2}'
}
frames() {  # seconds for 3000 frames past the start: GAME...
  awk -v long="$(cpu 3600 "$@")" -v short="$(cpu 600 "$@")" 'BEGIN {print long - short}'
}
for run in 1 2 3; do
  native=$(frames build/bin/ragdoll-arena)
  web=$(frames node --no-experimental-fetch build-web/game/bin/ragdoll-arena.js)
  awk -v r="$run" -v n="$native" -v w="$web" \
    'BEGIN {printf "run %d: 3000 frames: native %.2f s, node %.2f s: %.2fx\n", r, n, w, w / n}'
done

echo "== the page in Chromium against a bare triangle page"
python3 scripts/web/serve.py --port 0 --root build-web/site >"$work/game.txt" &
python3 scripts/web/serve.py --port 0 --root build-web/game/bench-site >"$work/triangle.txt" &
until grep -q http "$work/game.txt" 2>/dev/null && grep -q http "$work/triangle.txt" 2>/dev/null; do sleep 0.2; done
node bench/web/measure.mjs "$(grep -o 'http[^ ]*' "$work/game.txt")" "$(grep -o 'http[^ ]*' "$work/triangle.txt")" 3
