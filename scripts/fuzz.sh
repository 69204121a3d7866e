#!/usr/bin/env bash
# Fuzzes every loader that takes outside input (scene files, template files, scripts, the store's
# rows, the command line) and the state dump's writer with clang's libFuzzer under the address and
# undefined-behaviour sanitizers, all targets in parallel, SECONDS each (default 60).
#   scripts/fuzz.sh [SECONDS]
#   scripts/fuzz.sh --seeds    builds the targets and runs each once over its seeds (./test.sh does)
# Builds in build-fuzz/ (RA_FUZZ_DIR to change); corpora grow in <build>/corpus/<target>/, seeded
# from assets/ and tests/fuzz/seeds/; crashes are written to <build>/crashes/<target>/ and make the
# script fail. RA_JOBS limits the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=60
seedsOnly=false
if [[ "${1:-}" == --seeds ]]; then
  seedsOnly=true
elif [[ -n "${1:-}" ]]; then
  seconds="$1"
fi
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS | --seeds]" >&2
  exit 2
fi
scripts/setup.sh
scripts/setup.sh scripts/fuzz-packages.txt

out="${RA_FUZZ_DIR:-build-fuzz}"
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DRA_FUZZ=ON -DRA_SANITIZE=ON -DRA_TESTS=OFF -DRA_BENCH=OFF >/dev/null
cmake --build "$out" --target fuzzers -j "${RA_JOBS:-$(nproc)}"

# Seeds: the game's own scene and templates, and a few scripts, save rows, command lines and dump
# inputs.
seeds=tests/fuzz/seeds
targets=(scene template script prefs_rows command_line state_dump)
declare -A seedsOf=([scene]=assets/scenes [template]=assets/templates [script]="$seeds/scripts"
  [prefs_rows]="$seeds/prefs-rows" [command_line]="$seeds/command-line" [state_dump]="$seeds/state-dump")

pids=()
for t in "${targets[@]}"; do
  crashes="$out/crashes/$t"
  if $seedsOnly; then
    # A fresh copy, so libFuzzer never writes into the tree: the empty input, then each seed once.
    corpus="$out/seed-run/$t"
    rm -rf "$corpus" "$crashes"
    limit=(-runs=0)
  else
    corpus="$out/corpus/$t"
    limit=(-max_total_time="$seconds")
  fi
  mkdir -p "$corpus" "$crashes"
  cp -n "${seedsOf[$t]}"/* "$corpus/"
  "$out/bin/fuzz_$t" "$corpus" "${limit[@]}" -timeout=20 -rss_limit_mb=4096 -close_fd_mask=3 \
    -print_final_stats=1 -artifact_prefix="$crashes/" >"$out/$t.log" 2>&1 &
  pids+=($!)
done
status=0
failed=()
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || failed+=("${targets[$i]}")
done
for t in "${targets[@]}"; do
  runs=$(grep -m1 -oE 'stat::number_of_executed_units: [0-9]+' "$out/$t.log" | grep -oE '[0-9]+$' || echo "?")
  found=$(find "$out/crashes/$t" -type f | wc -l)
  verdict=""
  if [[ " ${failed[*]} " == *" $t "* || "$found" -ne 0 ]]; then
    verdict=" FAILED"
    status=1
  fi
  echo "fuzz_$t: $runs executions, $found crash files (log: $out/$t.log)$verdict"
done
exit "$status"
