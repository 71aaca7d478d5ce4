#!/usr/bin/env bash
# Plays many random games through the real scene and the pure board side by side (the
# long form of tests/app/SceneSettleTest) in parallel processes, and sums their counts.
#
#   tools/settle-soak.sh [FRAMES] [GAMES_PER_JOB] [JOBS] [BUILD] [PURE_WAIT]
#
# FRAMES: 60 (the game's fixed step), 30, 144 or jitter. At 60, 30 and 144 every difference
# is a fault. PURE_WAIT 18 holds the scene at any frame length against the game's 60-frame
# settle and only counts the pops that settle otherwise.
# Each job plays GAMES_PER_JOB games of each of five modes (default 200, about 4,000 pops);
# the default 6 jobs make about 25,000 pops.
set -eu
frames=${1:-60}
games=${2:-200}
jobs=${3:-6}
bin=${4:-build}/tests/settle_soak
wait_frames=${5:-0}
[ -x "$bin" ] || { echo "settle-soak: build first ($bin is missing)" >&2; exit 2; }
out=$(mktemp -d -t hexbloom-soak.XXXXXX)
trap 'rm -rf "$out"' EXIT
pids=()
for j in $(seq 0 $((jobs - 1))); do
    "$bin" --frames "$frames" --pure-wait "$wait_frames" --first-seed $((1000000 + j * games)) --games "$games" \
        >"$out/$j.out" 2>"$out/$j.err" &
    pids+=($!)
done
rc=0
for p in "${pids[@]}"; do wait "$p" || rc=1; done
cat "$out"/*.err >&2
awk '{p += $2; d += $4; g += $6; e += $8}
     END {printf "frames %s: pops %d differing %d games %d ended %d\n", f, p, d, g, e}' \
    f="$frames" "$out"/*.out
exit $rc
