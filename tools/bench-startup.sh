#!/usr/bin/env bash
# Start-up and idle cost of the game window, measured under a private Xvfb.
#
#   tools/bench-startup.sh [path/to/hexbloom [path/to/hexbloom_bare_window]]
#
# 1. Nine warm runs of `hexbloom --timings --screenshot F --after 0`, each right after a run
#    of the floor (bench/bare/BareWindow.cpp: the same window and context, one clear, one
#    swap): every run's first frame and the floor's first swap, their medians and the ratio
#    (goal: at most 1.15), and the median of every start-up phase the game printed.
#    HEXBLOOM_BENCH_CPUS=LIST pins both programs to those cores (taskset).
# 2. Idle: starts the game, lets the board settle, then reads the process' CPU time from
#    /proc/PID/stat over 5 s and prints the share of one core.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../build/hexbloom}"
bare="${2:-$here/../build/bench/hexbloom_bare_window}"
if [ -z "${DISPLAY:-}" ] || [ "${HEXBLOOM_BENCH_OWN_X:-}" = 1 ]; then
    exec env HEXBLOOM_BENCH_OWN_X=0 "$here/xvfb-run.sh" "$0" "$bin" "$bare"
fi
for tool in "$bin" "$bare"; do
    [ -x "$tool" ] || { echo "bench-startup.sh: $tool is missing; run make build first" >&2; exit 2; }
done
home="$(mktemp -d -t hexbloom-bench.XXXXXX)"
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME="$home"
pin=()
[ -n "${HEXBLOOM_BENCH_CPUS:-}" ] && pin=(taskset -c "$HEXBLOOM_BENCH_CPUS")

# Warm-up runs (caches, fontconfig, shader compiler).
"${pin[@]}" "$bare" >/dev/null 2>&1 || true
"${pin[@]}" "$bin" --timings --screenshot "$home/warm.png" --after 0 >/dev/null 2>&1 || true

runs=9
first() { awk '/timings: first frame/ {print $4}' "$1"; }
games=() floors=()
for ((i = 1; i <= runs; ++i)); do
    "${pin[@]}" "$bare" 2>"$home/floor$i.txt" >/dev/null
    "${pin[@]}" "$bin" --timings --screenshot "$home/shot$i.png" --after 0 2>"$home/game$i.txt" >/dev/null
    f=$(first "$home/floor$i.txt")
    g=$(first "$home/game$i.txt")
    echo "run $i: first frame at ${g} ms, the floor's first swap at ${f} ms"
    games+=("$g")
    floors+=("$f")
done
mid=$(((runs + 1) / 2))
median() { printf '%s\n' "$@" | sort -n | sed -n "${mid}p"; }
g=$(median "${games[@]}")
f=$(median "${floors[@]}")
echo "median time to first frame: ${g} ms"
echo "median first swap of the floor: ${f} ms"
awk -v g="$g" -v f="$f" 'BEGIN { printf "first frame / floor: %.2f (goal at most 1.15)\n", g / f }'

# The phases: each line's own time (+...), the median over the runs, in the order printed.
echo "phases (median of $runs runs; the time each took, and when it ended):"
cat "$home"/game*.txt | awk -v runs="$runs" '
    /^timings: / {
        line = substr($0, 10)
        if (!match(line, /[0-9.]+ ms +\(\+[0-9.]+\)/)) next
        name = substr(line, 1, RSTART - 1); sub(/ +$/, "", name)
        split(substr(line, RSTART), f, /[ ()+]+/)
        if (!(name in seen)) { seen[name] = 1; order[++n] = name }
        at[name, ++count[name]] = f[1]; took[name, count[name]] = f[3]
    }
    function med(arr, name, k, i, j, t, v) {
        k = count[name]
        for (i = 1; i <= k; ++i) v[i] = arr[name, i]
        for (i = 1; i <= k; ++i) for (j = i + 1; j <= k; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
        return v[int((k + 1) / 2)]
    }
    END { for (i = 1; i <= n; ++i) printf "  %-30s %7.1f ms   (at %.1f ms)\n", order[i], med(took, order[i]), med(at, order[i]) }'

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
