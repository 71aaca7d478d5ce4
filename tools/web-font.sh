#!/usr/bin/env bash
# Makes the browser build's font: DejaVu Sans cut down to the glyphs the game can draw —
# printable ASCII and Latin-1, the usual typographic punctuation, arrows, the replacement
# character, and every other character that appears anywhere in the game's sources (so a
# new label never shows empty boxes in the page). Hinting goes: glyphs are baked from
# outlines at the screen's size. So does the maths layout table, which text never reads.
#   tools/web-font.sh SOURCE_DIR OUT.ttf
set -euo pipefail
src=$1
out=$2
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

# Code points (hex) of every non-ASCII character in the game's sources.
extra=$(LC_ALL=C.UTF-8 grep -rhoP '[^\x00-\x7F]' "$src/src" --include='*.cpp' --include='*.h' 2>/dev/null |
    sort -u | while IFS= read -r ch; do printf 'U+%04X,' "'$ch"; done)

pyftsubset "$font" \
    --unicodes="U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030,U+2039,U+203A,U+2190-2193,U+2212,U+FFFD,${extra%,}" \
    --layout-features='kern' --no-hinting --desubroutinize --drop-tables+=MATH \
    --name-IDs='*' --name-languages='*' \
    --output-file="$out"
