#!/usr/bin/env bash
# Draws the interface sprites (coin, lock, the weapon bar's icons) into assets/sprites/ as PNGs.
# The output is committed; run this again only to change a sprite. Python's standard library is all
# it needs, and the same script writes the same bytes every time.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../assets/sprites}"
command -v python3 >/dev/null || { echo "make-sprites: python3 is missing" >&2; exit 1; }
exec python3 "$here/make-sprites.py" "$out"
