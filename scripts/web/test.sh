#!/usr/bin/env bash
# The web build's tests (after scripts/web/build.sh and the native Release build): the runner under
# node beside the native one, then the page in Chromium.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
echo "web: the runner under node" >&2
node --test tests/web/node-runner.test.mjs
echo "web: the page in Chromium" >&2
scripts/web/test-browser.sh build-web/site
