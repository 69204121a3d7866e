#!/usr/bin/env bash
# Sets up, builds Release and starts the game: ./run.sh [ARGS]
# ./run.sh --web [--port N] builds the web version and serves it on http://127.0.0.1:8080/.
# It stays in the caller's folder, so relative paths in ARGS (--out, --data-dir, ...) mean what they
# say there; everything of the checkout is reached by its absolute path.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [[ "${1:-}" == "--web" ]]; then
  "$root/scripts/web/build.sh"
  exec python3 "$root/scripts/web/serve.py" "${@:2}"
fi
# What is installed and built is said on stderr: stdout is the game's alone.
"$root/scripts/setup.sh" >&2
build="$root/build"

# The build's own [n/N] lines (one updating line on a terminal) and what it is doing, only when there
# is something to build: otherwise the game's own output (--help, --version) stands alone. All of it
# goes to the log, shown whole on failure.
show_progress() {
  local log=$1 said=$2 line counted=0
  while IFS= read -r line || [[ -n "$line" ]]; do
    printf '%s\n' "$line" >>"$log"
    [[ "$line" =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
    # Ninja checks the source globs on every build, work or not.
    [[ "$line" == *"Re-checking globbed directories"* ]] && continue
    if [[ -z "$said" ]]; then
      echo "run.sh: rebuilding the game..." >&2
      said=1
    fi
    if [[ -t 2 ]]; then
      printf '\r[%s/%s]' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" >&2
      counted=1
    else
      printf '%s\n' "$line" >&2
    fi
  done
  if ((counted)); then printf '\n' >&2; fi
}

said=""
if [[ ! -f "$build/build.ninja" ]]; then
  echo "run.sh: building the game (first time: a few minutes)..." >&2
  said=1
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" --target ragdoll-arena; } 2>&1 | show_progress "$log" "$said"; then
  echo "run.sh: the build failed:" >&2
  cat "$log" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
exec "$build/bin/ragdoll-arena" "$@"
