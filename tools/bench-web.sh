#!/usr/bin/env bash
# The browser build's size and start-up, beside the desktop's.
#
#   tools/bench-web.sh [WEB_DIR]      (default build-web/site; run `make web` first)
#
# 1. Everything a visit loads (the page, its script and module with the font inside, the
#    manifest, the service worker and the icon it shows), each gzip -9 compressed, and the
#    total (goal: at most 300 KB); then the same with what a browser fetches only when it
#    installs the page: the 512 px icon and the install sheet's screenshots.
# 2. Time from navigation to the first picture, in headless Chromium on localhost, the
#    median of seven cold runs (goal: at most 200 ms); then the desktop's first frame
#    (tools/bench-startup.sh's measure) when the desktop build is there.
# 3. The solver in the page: the slowest hint from a full board (goal: 250 ms) and par's
#    longest slice between frames (goal: 2 ms).
# 4. What playing the page costs: the CPU of all of the browser's processes while a chill
#    game is touched every 0.125 s, against a bare WebGL page repainting a 540 x 960
#    blended textured quad every frame (tests/web/bench-play.mjs; goal: at most 0.5).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
web="${1:-$here/../build-web/site}"
[ -f "$web/hexbloom.wasm" ] || { echo "bench-web: no page in $web (make web)" >&2; exit 1; }
web="$(cd "$web" && pwd)"

echo "== gzip -9 sizes of what the page loads"
total=0
shots=$(cd "$web" && ls screenshots/*.png 2>/dev/null || true)
for f in index.html hexbloom.js hexbloom.wasm manifest.webmanifest sw.js icon-192.png icon-512.png $shots; do
    raw=$(stat -c %s "$web/$f")
    gz=$(gzip -9 -c "$web/$f" | wc -c)
    if [ "$f" = icon-512.png ]; then
        printf 'a visit, gzipped: %d bytes (%.1f KB; goal at most 300 KB)\n' "$total" \
            "$(echo "$total / 1024" | bc -l)"
    fi
    total=$((total + gz))
    printf '%-24s %8d bytes  %8d gzipped\n' "$f" "$raw" "$gz"
done
printf 'with the install icon and screenshots, gzipped: %d bytes (%.1f KB)\n' "$total" \
    "$(echo "$total / 1024" | bc -l)"

echo "== first frame in headless Chromium (phone screen, fresh profile each run)"
(cd "$here/../tests/web" && {
    [ -f node_modules/playwright-core/package.json ] ||
        PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
    node bench-first-frame.mjs "$web" 7
    echo "== the solver in the page"
    node bench-solver.mjs "$web"
    echo "== playing the page against a bare WebGL page (540 x 960, pixel ratio 1)"
    node bench-play.mjs "$web"
})

if [ -x "$here/../build/hexbloom" ]; then
    echo "== the desktop's first frame, for comparison (under Xvfb)"
    "$here/bench-startup.sh" "$here/../build/hexbloom" | grep -E 'first frame'
fi
