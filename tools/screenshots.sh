#!/usr/bin/env bash
# Takes the game's review screenshots under a private Xvfb, one window script each:
# every mode at start, a selected group, a pop with its points, the board-clear bonus, the
# pause panel, the game over, the ad offer and the urgent timer.
#
#   tools/screenshots.sh [OUTDIR] [BINARY]     (defaults: shots/, build/hexbloom)
#
# With --data it instead makes the three pictures the repository ships in data/screenshots/
# (the menu, a lit group, the ad offer), shown by software centres and by the web page's
# install sheet: 450 x 800, reduced to a palette of 255 colours (ImageMagick's convert) to
# keep the page's install small.
#
#   tools/screenshots.sh --data [BINARY]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(mktemp -d -t hexbloom-shots.XXXXXX)
trap 'rm -rf "$scripts"' EXIT

# A board with a five-piece group of colour 4 at the left (cells (0..2, 4) and (0..1, 3)).
board='board
2 1 4 3 5 0 2
0 0 5 5 2 4 5 1
2 1 1 3 2 4 4
1 2 3 4 3 0 2 5
2 0 5 4 4 3 2
4 4 4 5 0 3 4 4
4 4 2 2 4 1 2
2 0 2 3 0 5 4 0
0 5 1 0 1 2 3
1 1 5 4 5 3 1 5'

if [ "${1:-}" = --data ]; then
    bin=${2:-build/hexbloom}
    out="$(cd "$here/.." && pwd)/data/screenshots"
    command -v convert >/dev/null || { echo "screenshots: --data needs ImageMagick's convert" >&2; exit 2; }
    mkdir -p "$out"
    printf 'load MenuScreen\nwait 2\nscreenshot %s/menu.png\n' "$scripts" >"$scripts/menu.hbs"
    printf 'pref LevelSelected int 7\n%s\nload SampleScene\nsettle\ntapcell 1 4\nframes 20\nscreenshot %s/game.png\n' \
        "$board" "$scripts" >"$scripts/game.hbs"
    printf 'pref LevelSelected int 6\nboard\n3 4 3 4 3 4 3\n0 1 2 0 1 2 0 1\nload SampleScene\nsettle\ntapcell 0 0\nwait 2.5\nscreenshot %s/offer.png\n' \
        "$scripts" >"$scripts/offer.hbs"
    for name in menu game offer; do
        "$here/xvfb-run.sh" "$bin" --size 450x800 --script "$scripts/$name.hbs" --seed 3 >/dev/null
        convert "$scripts/$name.png" -colors 255 -define png:compression-level=9 -strip \
            "PNG8:$out/$name.png"
    done
    echo "screenshots in $out"
    exit 0
fi

out=${1:-shots}
bin=${2:-build/hexbloom}
mkdir -p "$out"

for mode in 0 1 2 3 4 5 6 7 8 9; do
    printf 'pref LevelSelected int %s\nload SampleScene\nsettle\nscreenshot %s/mode-%s.png\n' \
        "$mode" "$out" "$mode" >"$scripts/mode-$mode.hbs"
done

cat >"$scripts/play.hbs" <<SCRIPT
pref LevelSelected int 7
$board
load SampleScene
settle
tapcell 1 4
frames 20
screenshot $out/selected.png
tapcell 1 4
frames 12
screenshot $out/pop.png
settle
click PauseButton
frames 2
screenshot $out/paused.png
SCRIPT

cat >"$scripts/clear.hbs" <<SCRIPT
pref LevelSelected int 0
board
1 1 1 1 1 1 1
0 0 0 0 0 0 0 0
load SampleScene
settle
tapcell 0 0
tapcell 0 0
settle
tapcell 0 0
tapcell 0 0
frames 24
screenshot $out/board-clear.png
wait 3
screenshot $out/game-over.png
SCRIPT

cat >"$scripts/offer.hbs" <<SCRIPT
pref LevelSelected int 6
board
3 4 3 4 3 4 3
0 1 2 0 1 2 0 1
load SampleScene
settle
tapcell 0 0
wait 2.5
screenshot $out/offer.png
SCRIPT

cat >"$scripts/timed.hbs" <<SCRIPT
pref LevelSelected int 4
load SampleScene
settle
wait 26.2
screenshot $out/timed-urgent.png
SCRIPT

for s in "$scripts"/*.hbs; do
    "$here/xvfb-run.sh" "$bin" --script "$s" --seed 3 >/dev/null
done
echo "screenshots in $out"
