#!/usr/bin/env bash
# Installs the build into a temporary prefix, validates what a desktop reads (the desktop entry,
# the AppStream metadata, the icon sizes) and starts the installed game for one screenshot.
#   tests/cli/install.sh BUILD_DIR      (under tools/xvfb-run.sh for the start)
set -u
build="$1"
. "$(dirname "$0")/tally.sh"

prefix="$tmp/prefix"
if cmake --install "$build" --prefix "$prefix" >"$tmp/log" 2>&1; then ok; else bad "install: $(cat "$tmp/log")"; fi

id=org.hexbloom.Hexbloom
[ -x "$prefix/bin/hexbloom" ] && ok || bad "no $prefix/bin/hexbloom"
for size in 16 24 32 48 64 128 256 512; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    # A PNG of exactly that size: the width and height sit at bytes 16 to 23.
    if [ -f "$icon" ] && [ "$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')" = "$(printf '%08x%08x' "$size" "$size")" ]; then
        ok
    else
        bad "icon $size"
    fi
done
if desktop-file-validate "$prefix/share/applications/$id.desktop" >"$tmp/log" 2>&1 && [ ! -s "$tmp/log" ]; then
    ok
else
    bad "desktop-file-validate: $(cat "$tmp/log")"
fi
if appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$tmp/log" 2>&1 &&
    ! grep -qE '^[EW]:' "$tmp/log"; then
    ok
else
    bad "appstreamcli validate: $(cat "$tmp/log")"
fi

# The installed game starts from its own bin folder and draws a frame.
if [ -n "${DISPLAY:-}" ]; then
    if (cd "$tmp" && HOME="$tmp/home" XDG_DATA_HOME="" "$prefix/bin/hexbloom" \
        --screenshot "$tmp/shot.png" --after 0.5 >"$tmp/log" 2>&1) && [ -s "$tmp/shot.png" ]; then
        ok
    else
        bad "installed game: $(cat "$tmp/log")"
    fi
fi

finish
