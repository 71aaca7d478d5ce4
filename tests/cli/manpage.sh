#!/usr/bin/env bash
# The manual page says what the program does: the same options as --help (names and value
# names, in the same order), the program's version, and roff that renders without warnings.
#   tests/cli/manpage.sh PATH/TO/hexbloom PATH/TO/hexbloom.6
set -u
bin="$1"
page="$2"
. "$(dirname "$0")/tally.sh"

"$bin" --help >"$tmp/help" 2>&1
if [ "$(head -c 16 "$tmp/help")" = "Usage: hexbloom " ]; then ok; else bad "help starts: $(head -n1 "$tmp/help")"; fi

# --help: the option column of every line that starts with two spaces and a dash.
sed -n 's/^  \(-[^ ]*\( --[^ ]*\)\?\)  .*/\1/p' "$tmp/help" >"$tmp/help-options"
# The page: the first line after each .TP of its OPTIONS section, macro arguments joined
# (as .B, .BI and .BR print them) and roff's \- read as a dash.
awk '
    /^\.SH/ { inside = ($2 == "OPTIONS") ; next }
    inside && /^\.TP/ { take = 1; next }
    inside && take {
        take = 0
        line = $0
        sub(/^\.[A-Z]+ */, "", line)
        out = ""
        while (length(line) > 0) {
            if (substr(line, 1, 1) == "\"") {
                end = index(substr(line, 2), "\"")
                out = out substr(line, 2, end - 1)
                line = substr(line, end + 2)
            } else if (substr(line, 1, 1) == " ") {
                line = substr(line, 2)
            } else {
                end = index(line, " ")
                if (end == 0) end = length(line) + 1
                out = out substr(line, 1, end - 1)
                line = substr(line, end)
            }
        }
        gsub(/\\-/, "-", out)
        print out
    }' "$page" >"$tmp/page-options"
if [ -s "$tmp/help-options" ] && diff -u "$tmp/help-options" "$tmp/page-options" >"$tmp/diff"; then
    ok
else
    bad "the options of --help and of the page differ:"
    cat "$tmp/diff"
fi

version=$("$bin" --version)
if grep -q "^\.TH HEXBLOOM 6 \"[^\"]*\" \"$version\"" "$page"; then ok; else bad "page version is not '$version'"; fi

if LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$tmp/man" 2>"$tmp/warn" &&
    [ ! -s "$tmp/warn" ] && grep -q -- '--level=N' "$tmp/man"; then
    ok
else
    bad "man -l: $(cat "$tmp/warn")"
fi

finish
