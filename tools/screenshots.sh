#!/usr/bin/env bash
# Takes the game's review screenshots under a private Xvfb, one window script each:
# every mode at start, a selected group, a pop with its points, the board-clear bonus, the
# pause panel, the game over, the ad offer and the urgent timer.
#
#   tools/screenshots.sh [OUTDIR] [BINARY]     (defaults: shots/, build/hexbloom)
set -eu
out=${1:-shots}
bin=${2:-build/hexbloom}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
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
