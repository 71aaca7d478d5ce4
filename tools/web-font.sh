#!/usr/bin/env bash
# Makes the browser build's font: DejaVu Sans cut down to the glyphs the game draws —
# printable ASCII, the no-break space, curly quotes, the bullet, arrows, the minus sign and
# the replacement character, and every other character that appears anywhere in the game's
# sources (so a new label never shows empty boxes in the page: every text the game shows
# is written in them). Hinting goes: glyphs are baked from outlines at the screen's size.
# So does the maths layout table, which text never reads. The names table stays whole:
# it carries the font's copyright and licence.
#   tools/web-font.sh SOURCE_DIR OUT.ttf
set -euo pipefail
src=$1
out=$2
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

# Code points (hex) of every non-ASCII character in the game's sources.
extra=$(LC_ALL=C.UTF-8 grep -rhoP '[^\x00-\x7F]' "$src/src" --include='*.cpp' --include='*.h' 2>/dev/null |
    sort -u | while IFS= read -r ch; do printf 'U+%04X,' "'$ch"; done)

pyftsubset "$font" \
    --unicodes="U+0020-007E,U+00A0,U+2018-201D,U+2022,U+2190-2193,U+2212,U+FFFD,${extra%,}" \
    --layout-features='kern' --no-hinting --desubroutinize --drop-tables+=MATH \
    --name-IDs='*' --name-languages='*' \
    --output-file="$out"
