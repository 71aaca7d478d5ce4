#!/usr/bin/env bash
# Removes what `make install` put down, as listed in the manifest it kept (one path a line,
# DESTDIR included), then the manifest itself. Folders stay: bin/, share/man/man6/ and the
# icon theme's folders are shared with other programs.
#
#   tools/uninstall.sh MANIFEST
set -u
manifest="${1:?usage: tools/uninstall.sh MANIFEST}"
if [ ! -f "$manifest" ]; then
    echo "uninstall: nothing installed from this build ($manifest is missing)" >&2
    exit 1
fi
rc=0
while IFS= read -r path || [ -n "$path" ]; do
    [ -n "$path" ] || continue
    if [ -e "$path" ] || [ -L "$path" ]; then
        if rm -f -- "$path"; then echo "-- Removed: $path"; else rc=1; fi
    fi
done <"$manifest"
[ "$rc" -eq 0 ] && rm -f -- "$manifest"
exit "$rc"
