#!/usr/bin/env bash
# Packs the game's font into assets/fonts: DejaVu Sans, regular and bold, cut down to the characters
# the text atlas draws (printable ASCII and Latin-1), so a page or a phone carries 110 KB instead of
# 1.4 MB. The output is committed; run this again only to change what is packed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh <(printf '%s\n' fonts-dejavu-core python3-fonttools)
mkdir -p assets/fonts
for face in DejaVuSans DejaVuSans-Bold; do
  # Debian's python, which has fontTools (another python3 may come first on PATH).
  /usr/bin/python3 -m fontTools.subset "/usr/share/fonts/truetype/dejavu/$face.ttf" \
    --unicodes=U+0020-007E,U+00A0-00FF --layout-features='*' --legacy-kern --notdef-outline \
    --glyph-names --name-IDs='*' --name-languages='*' --output-file="assets/fonts/$face.ttf" 2>/dev/null
done
# The fonts' licence travels with them.
cp /usr/share/doc/fonts-dejavu-core/copyright assets/fonts/LICENSE
