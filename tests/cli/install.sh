#!/usr/bin/env bash
# Installs the build into a temporary prefix as `make install` does (stripped), validates what
# a desktop reads (the desktop entry, the AppStream metadata, the icon sizes, the manual page),
# starts the installed game for one screenshot and checks its window's class against the
# entry's, then uninstalls and checks that nothing of it is left.
#   tests/cli/install.sh BUILD_DIR      (under tools/xvfb-run.sh for the start)
set -u
build="$1"
. "$(dirname "$0")/tally.sh"

prefix="$tmp/prefix"
if cmake --install "$build" --prefix "$prefix" --strip >"$tmp/log" 2>&1; then ok; else bad "install: $(cat "$tmp/log")"; fi
# What this install put down, as `make install` keeps it for `make uninstall`.
cp "$build/install_manifest.txt" "$tmp/manifest"

id=org.hexbloom.Hexbloom
[ -x "$prefix/bin/hexbloom" ] && ok || bad "no $prefix/bin/hexbloom"
# Installed without symbols; the build folder's binary keeps them (and its debug info).
if ! readelf -S "$prefix/bin/hexbloom" | grep -qE '\.symtab|\.debug_info' &&
    readelf -S "$build/hexbloom" | grep -q '\.symtab'; then
    ok
else
    bad "installed binary not stripped, or the build's lost its symbols"
fi
if [ -f "$prefix/share/man/man6/hexbloom.6" ] &&
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man6/hexbloom.6" 2>&1 | grep -q '^NAME'; then
    ok
else
    bad "no manual page at share/man/man6/hexbloom.6"
fi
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
    # The window's class is the one the desktop entry names, so a dock pairs them.
    if command -v xprop >/dev/null 2>&1; then
        wmclass=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$id.desktop")
        HOME="$tmp/home" XDG_DATA_HOME="" "$prefix/bin/hexbloom" >/dev/null 2>&1 &
        pid=$!
        seen=""
        # Up to 30 s for the window to map (a sanitizer build on a software rasteriser is slow);
        # a game that exits early ends the wait.
        for _ in $(seq 1 300); do
            kill -0 "$pid" 2>/dev/null || break
            seen=$(xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Hexbloom".*/\1/p' | head -n1)
            [ -n "$seen" ] && break
            sleep 0.1
        done
        got=""
        [ -n "$seen" ] && got=$(xprop -id "$seen" WM_CLASS 2>/dev/null)
        kill -s TERM "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        if [ "$got" = "WM_CLASS(STRING) = \"$wmclass\", \"$wmclass\"" ] && [ "$wmclass" = "$id" ]; then
            ok
        else
            bad "window class '$got', entry's StartupWMClass '$wmclass'"
        fi
    fi
fi

# Uninstalled, nothing of the game is left under the prefix (folders may stay).
if bash "$(dirname "$0")/../../tools/uninstall.sh" "$tmp/manifest" >"$tmp/log" 2>&1 &&
    [ -z "$(find "$prefix" ! -type d)" ] && [ ! -e "$tmp/manifest" ]; then
    ok
else
    bad "uninstall left: $(find "$prefix" ! -type d) $(cat "$tmp/log")"
fi

finish
