#!/usr/bin/env bash
# The layer check on small made-up trees: one source file with one include each, and whether
# the check lets it through. Then the game's own tree, which must pass as it is.
#   layers.sh CHECK_SCRIPT SOURCE_ROOT
set -u
check=$1
root=$2
. "$(dirname "$0")/tally.sh"

# file under src/ | its include | passes?
cases='game/Rule.cpp|"hud/GUIManager.h"|no
game/Rule.h|"game/GameHud.h"|yes
pieces/Piece.cpp|<scenes/Look.h>|no
prefs/Prefs.cpp|"ads/AdManager.h"|no
hud/Panel.cpp|"game/GameManager.h"|yes
menus/Menu.cpp|"hud/GUIManager.h"|yes
ads/Ads.cpp|"scenes/Look.h"|no
scenes/Look.cpp|"menus/IntroScreen.h"|yes
scenes/Look.h|"app/Options.h"|no
app/main.cpp|"platform/desktop/Window.h"|yes
app/WebMain.cpp|"platform/web/WebPage.h"|yes
platform/Engine.cpp|"game/GameManager.h"|no
platform/Engine.cpp|"platform/gles/GlRenderer.h"|no
platform/gles/GlRenderer.h|"platform/desktop/Window.h"|no
platform/desktop/Window.cpp|"platform/gles/GlRenderer.h"|yes
platform/web/WebPage.cpp|"platform/gles/Viewport.h"|yes
platform/web/WebPage.h|"platform/desktop/Viewport.h"|no
platform/desktop/Window.cpp|"platform/web/WebPage.h"|no
scenes/Look.cpp|"platform/desktop/Window.h"|no
game/Rule.cpp|<GLES2/gl2.h>|yes
game/Rule.cpp|  #  include "hud/GUIManager.h"|no'

n=0
while IFS='|' read -r file include passes; do
    n=$((n + 1))
    tree="$tmp/tree$n"
    mkdir -p "$tree/src/$(dirname "$file")"
    case $include in
        *include*) printf '%s\n' "$include" >"$tree/src/$file" ;;
        *) printf '#include %s\n' "$include" >"$tree/src/$file" ;;
    esac
    out=$(cmake -DROOT="$tree" -P "$check" 2>&1)
    rc=$?
    if [ "$passes" = yes ] && [ $rc -ne 0 ]; then
        bad "$file including $include was refused: $out"
    elif [ "$passes" = no ] && [ $rc -eq 0 ]; then
        bad "$file including $include was let through"
    elif [ "$passes" = no ] && ! printf '%s' "$out" | grep -qF "src/$file:"; then
        bad "the refusal of $file including $include does not name the file: $out"
    else
        ok
    fi
done <<<"$cases"

# A folder that belongs to no layer is a mistake too, not a free pass.
mkdir -p "$tmp/stray/src/extras"
echo '#include "hud/GUIManager.h"' >"$tmp/stray/src/extras/X.cpp"
if cmake -DROOT="$tmp/stray" -P "$check" >/dev/null 2>&1; then
    bad "a file outside every layer was let through"
else
    ok
fi

# The stamp is written only when the tree is clean.
stamp="$tmp/stamp"
cmake -DROOT="$tmp/tree1" -DSTAMP="$stamp" -P "$check" >/dev/null 2>&1
[ -e "$stamp" ] && bad "a refused tree left its stamp" || ok
if cmake -DROOT="$root" -DSTAMP="$stamp" -P "$check"; then
    [ -e "$stamp" ] && ok || bad "the game's own tree passed but left no stamp"
else
    bad "the game's own tree breaks the layers"
fi
finish
