#!/usr/bin/env bash
# Headless speed on a long script: what every test, soak and differential run pays.
#
#   tools/bench-headless.sh [path/to/hexbloom ...]     (default build/hexbloom)
#
# A chill game (mode 5, seed 3) played for 48,000 frames: every 120 frames a select-and-pop
# pair of taps on one spot of the board (from a fixed draw), the refill and the falls in
# between. Each binary named runs the same script seven times, interleaved with the others
# so that a busy machine weighs on all of them alike; printed: the frames the dump counts,
# each run's frames a second (wall clock, process start included) and the median (goal: at
# least 150,000 frames a second).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -gt 0 ] || set -- "$here/../build/hexbloom"
for bin in "$@"; do
    [ -x "$bin" ] || { echo "bench-headless: $bin is missing; run make build first" >&2; exit 2; }
done
work="$(mktemp -d -t hexbloom-headless.XXXXXX)"
trap 'rm -rf "$work"' EXIT
script="$work/chill-48000.hbs"
{
    printf 'seed 3\npref LevelSelected int 5\nload SampleScene\nframes 120\n'
    # 399 rounds of 120 frames (two taps of two frames each, then 116 frames) after the
    # 120 frames of the reveal and the first falls: 48,000 frames in all.
    awk 'BEGIN { srand(23); for (i = 0; i < 399; ++i) {
        x = int(100 + rand() * 700); y = int(300 + rand() * 800)
        printf "tap %d %d\ntap %d %d\nframes 116\n", x, y, x, y } }'
    printf 'dump /frame\n'
} >"$script"

runs=7
declare -A rates
for ((i = 1; i <= runs; ++i)); do
    for bin in "$@"; do
        t0=$(date +%s%N)
        frames=$("$bin" --headless --script "$script")
        t1=$(date +%s%N)
        rates[$bin]+="$(awk -v f="$frames" -v ns=$((t1 - t0)) 'BEGIN { printf "%.0f", f / (ns / 1e9) }') "
        echo "run $i: $bin: $frames frames in $(awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.3f", ns / 1e9 }') s" >&2
    done
done
for bin in "$@"; do
    # shellcheck disable=SC2086
    median=$(printf '%s\n' ${rates[$bin]} | sort -n | sed -n "$(((runs + 1) / 2))p")
    echo "$bin: frames a second, 7 runs: ${rates[$bin]}"
    echo "$bin: median ${median} frames a second on the 48,000-frame chill script (goal at least 150,000)"
done
