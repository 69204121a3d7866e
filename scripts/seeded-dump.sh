#!/usr/bin/env bash
# Runs the full arena (every slot filled) headless for a fixed seed and script and writes the state
# dump and the store's rows into OUT_DIR, so two builds can be compared with `diff -r`.
# Usage: scripts/seeded-dump.sh GAME OUT_DIR [SECONDS]
set -euo pipefail
game=$1
out=$2
seconds=${3:-120}
mkdir -p "$out"
rm -rf "$out/data"
slots=(UpperLeftPoint=0 UpperRightPoint=0 DownLeftPoint=1 DownRightPoint=1 RemoteUpperLeftPoint=2
       RemoteUpperRightPoint=3 RemoteLeftMidPoint=4 RemoteRightMidPoint=5 RemoteDownLeftPoint=6
       RemoteDownRightPoint=6)
args=()
for s in "${slots[@]}"; do args+=(--set-pref "${s%=*}=int:${s#*=}"); done
# Taps on the arena and the bottom buttons, so paid taps and purchases are part of the run too.
cat > "$out/script.txt" <<'SCRIPT'
120 tap 540 960
600 tap-at Character/Hips
900 click UI/UpgradePanel/Earning
1800 tap 500 1000
3000 dump mid.json
SCRIPT
(cd "$out" && "$game" --headless --seconds "$seconds" --seed 7 --data-dir data --script script.txt \
    --dump-state final.json "${args[@]}")
sqlite3 "$out/data/prefs.db" "SELECT key, type, quote(value) FROM prefs ORDER BY key" > "$out/store.txt"
