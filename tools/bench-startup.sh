#!/usr/bin/env bash
# Start-up and idle cost of the game window, measured under a private Xvfb.
#
#   tools/bench-startup.sh [path/to/hexbloom]
#
# 1. Five warm runs of `hexbloom --timings --screenshot`: prints each run's time to the
#    first frame and the median.
# 2. Idle: starts the game, lets the board settle, then reads the process' CPU time from
#    /proc/PID/stat over 5 s and prints the share of one core.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../build/hexbloom}"
if [ -z "${DISPLAY:-}" ] || [ "${HEXBLOOM_BENCH_OWN_X:-}" = 1 ]; then
    exec env HEXBLOOM_BENCH_OWN_X=0 "$here/xvfb-run.sh" "$0" "$bin"
fi
home="$(mktemp -d -t hexbloom-bench.XXXXXX)"
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME="$home"

# Warm-up run (caches, fontconfig, shader compiler).
"$bin" --timings --screenshot "$home/warm.png" --after 0 >/dev/null 2>&1 || true

times=()
for i in 1 2 3 4 5; do
    t=$("$bin" --timings --screenshot "$home/shot$i.png" --after 0 2>&1 |
        awk '/timings: first frame/ {print $4}')
    echo "run $i: first frame at ${t} ms"
    times+=("$t")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
echo "median time to first frame: ${median} ms"

"$bin" --level 7 >/dev/null 2>&1 &
pid=$!
# The reveal takes 75 frames and gravity settles right after; wait well past that.
sleep 4
ticks=$(getconf CLK_TCK)
read_cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
c0=$(read_cpu)
sleep 5
c1=$(read_cpu)
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
awk -v a="$c0" -v b="$c1" -v hz="$ticks" \
    'BEGIN { printf "idle: %.2f%% of one core over 5 s (%d ticks)\n", (b - a) * 100 / (hz * 5), b - a }'
