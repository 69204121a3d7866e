#!/usr/bin/env bash
# Fuzzes every loader that takes outside input (scene files, template files, scripts, the store's
# rows, the command line) with clang's libFuzzer under the address and undefined-behaviour
# sanitizers, all targets in parallel, SECONDS each (default 60).
#   scripts/fuzz.sh [SECONDS]
# Builds in build-fuzz/; corpora grow in build-fuzz/corpus/<target>/, seeded from assets/ and
# tests/fuzz/seeds/; crashes are written to build-fuzz/crashes/<target>/ and make the script fail.
# RA_JOBS limits the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds="${1:-60}"
scripts/setup.sh
scripts/setup.sh scripts/fuzz-packages.txt

out=build-fuzz
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DRA_FUZZ=ON -DRA_SANITIZE=ON -DRA_TESTS=OFF -DRA_BENCH=OFF >/dev/null
cmake --build "$out" --target fuzzers -j "${RA_JOBS:-$(nproc)}"

# Seeds: the game's own scene and templates, and a few scripts, save rows and command lines.
corpus="$out/corpus"
seeds=tests/fuzz/seeds
mkdir -p "$corpus"/{scene,template,script,prefs_rows,command_line}
cp -n assets/scenes/*.json "$corpus/scene/"
cp -n assets/templates/*.json "$corpus/template/"
cp -n "$seeds"/scripts/* "$corpus/script/"
cp -n "$seeds"/prefs-rows/* "$corpus/prefs_rows/"
cp -n "$seeds"/command-line/* "$corpus/command_line/"

targets=(scene template script prefs_rows command_line)
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$out/crashes/$t"
  "$out/bin/fuzz_$t" "$corpus/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
    -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$out/crashes/$t/" \
    >"$out/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || status=1
done
for t in "${targets[@]}"; do
  runs=$(grep -m1 -oE 'stat::number_of_executed_units: [0-9]+' "$out/$t.log" | grep -oE '[0-9]+$' || echo "?")
  found=$(find "$out/crashes/$t" -type f | wc -l)
  echo "fuzz_$t: $runs executions, $found crash files (log: $out/$t.log)"
  [[ "$found" -eq 0 ]] || status=1
done
exit "$status"
