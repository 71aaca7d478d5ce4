#!/usr/bin/env bash
# The test X servers' display range: HEXBLOOM_TEST_DISPLAYS=FIRST-LAST moves it, and a range
# that is not one is refused before any server starts.
#   tests/cli/xvfb.sh PATH/TO/tools/xvfb-run.sh
set -u
run="$1"
. "$(dirname "$0")/tally.sh"

shown=$(HEXBLOOM_TEST_DISPLAYS=290-389 "$run" sh -c 'echo "$DISPLAY"' 2>"$tmp/err")
n=${shown#:}
if [[ "$shown" =~ ^:[0-9]+$ ]] && [ "$n" -ge 290 ] && [ "$n" -le 389 ]; then
    ok
else
    bad "range 290-389 gave display '$shown': $(cat "$tmp/err")"
fi
for range in 5 9-3 a-b 90-; do
    HEXBLOOM_TEST_DISPLAYS="$range" "$run" true >/dev/null 2>"$tmp/err"
    rc=$?
    if [ "$rc" -eq 2 ] && grep -q "HEXBLOOM_TEST_DISPLAYS takes FIRST-LAST" "$tmp/err"; then
        ok
    else
        bad "range '$range': exit $rc, $(cat "$tmp/err")"
    fi
done

finish
