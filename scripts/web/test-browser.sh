#!/usr/bin/env bash
# The page's tests in Chromium: scripts/web/test-browser.sh [SITE_DIR] (default build-web/site).
# Serves the site with serve.py on a free port, runs tests/web/browser/*.test.mjs with node's test
# runner against it, and stops the server whatever happens. RA_WEB_SCREENSHOT=1 also plays a minute
# and writes docs/screenshot-web.png. Needs Debian's chromium (or CHROMIUM=path) and npm.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
site="$(realpath -m "${1:-$root/build-web/site}")"
if [[ ! -f "$site/ragdoll-arena.wasm" || ! -f "$site/index.html" ]]; then
  echo "test-browser: no web build in $site (scripts/web/build.sh makes one)" >&2
  exit 2
fi
command -v "${CHROMIUM:-chromium}" >/dev/null || { echo "test-browser: no chromium (apt-get install chromium, or set CHROMIUM)" >&2; exit 2; }

tests="$root/tests/web"
# Again when the lock file changed since the last install.
if [[ ! "$tests/node_modules/.package-lock.json" -nt "$tests/package-lock.json" ]]; then
  (cd "$tests" && npm ci --no-audit --no-fund --loglevel=error)
fi

log="$(mktemp)"
python3 "$root/scripts/web/serve.py" --port 0 --root "$site" >"$log" 2>&1 &
server=$!
# The server ends on SIGTERM; its status is not the tests'.
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$log"' EXIT
url=""
for _ in $(seq 100); do
  url="$(grep -o 'http://[^ ]*' "$log" || true)"
  [[ -n "$url" ]] && break
  kill -0 "$server" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
[[ -n "$url" ]] || { echo "test-browser: the server did not start" >&2; exit 1; }

cd "$tests"
RA_WEB_URL="$url" RA_WEB_SITE="$site" node --test --test-concurrency="${RA_WEB_JOBS:-2}" browser/
