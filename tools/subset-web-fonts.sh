#!/usr/bin/env bash
# Writes the browser pack's fonts, src/app/web/fonts/*.ttf: the shipped fonts of assets/fonts cut
# down to the characters the game draws (printable ASCII and Latin-1, the range its glyph atlases
# cover), with the kerning, metrics and outlines of those characters unchanged. The full fonts
# are about 1.4 MB of the pack; the cut ones about 120 KB, which the page downloads, checks and
# unpacks before the first frame. FontTest.WebFontsDrawAsTheShippedOnes proves the two draw the
# same. Run it again after changing a font in assets/fonts. Needs Debian's python3-fonttools
# (installed when missing); the build itself never runs it.
# Usage: tools/subset-web-fonts.sh
set -euo pipefail
cd "$(dirname "$0")/.."
if ! /usr/bin/python3 -c 'import fontTools' 2>/dev/null; then
  apt-get install -y python3-fonttools >/dev/null
fi
mkdir -p src/app/web/fonts
for font in assets/fonts/*.ttf; do
  out="src/app/web/fonts/$(basename "$font")"
  # The kern table is kept beside GPOS (--legacy-kern), and every name and layout feature, so
  # the cut font differs from the whole one only in the glyphs it no longer has.
  /usr/bin/python3 -m fontTools.subset "$font" --unicodes=U+0020-007E,U+00A0-00FF \
    --legacy-kern --layout-features='*' --notdef-outline --name-IDs='*' --name-languages='*' \
    --name-legacy --output-file="$out"
  echo "$out $(stat -c %s "$out") bytes (from $(stat -c %s "$font"))"
done
