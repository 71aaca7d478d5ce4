#!/usr/bin/env bash
# What playing costs, measured under a private Xvfb (Mesa's software GL, like the tests):
#
#   tools/bench-play.sh [path/to/hexbloom [path/to/hexbloom_bare_quad]]
#
# 1. The yardstick: hexbloom_bare_quad (bench/bare/BareQuad.cpp) fills a 540 x 960 window
#    with one blended textured quad 60 times a second; its share of one core over 10 s.
# 2. A played game in the same window (mode 7, seed 1): real clicks through the X server
#    (xdotool), a press every 0.125 s on the board, each spot pressed twice so that groups
#    are selected and popped. The game's share of one core over the first 10 s of presses,
#    divided by the yardstick's: the play-CPU ratio. The game keeps being played for 24 s
#    in all, then closes on SIGTERM and reports (--timings) how many frames it drew (and how
#    many a second), how many after the first took longer than 16.7 ms from input to swap
#    and the longest of them, and how many pixels an average drawn frame drew.
# 3. Idle: a fresh game left alone on its settled board; wake-ups a second of all its
#    threads (voluntary context switches from /proc) and its share of one core over 5 s.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../build/hexbloom}"
bare="${2:-$here/../build/bench/hexbloom_bare_quad}"
if [ -z "${DISPLAY:-}" ] || [ "${HEXBLOOM_BENCH_OWN_X:-}" = 1 ]; then
    exec env HEXBLOOM_BENCH_OWN_X=0 "$here/xvfb-run.sh" "$0" "$bin" "$bare"
fi
for tool in "$bin" "$bare"; do
    if [ ! -x "$tool" ]; then
        echo "bench-play.sh: $tool is missing; run make build first" >&2
        exit 2
    fi
done
if ! command -v xdotool >/dev/null 2>&1; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    echo "bench-play.sh: installing xdotool (it sends the clicks)" >&2
    $SUDO apt-get install -y -qq --no-install-recommends xdotool >/dev/null
fi
home="$(mktemp -d -t hexbloom-play.XXXXXX)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$home"
}
trap cleanup EXIT
export XDG_DATA_HOME="$home"
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Voluntary context switches of every thread: each one is a sleep that ended in a wake-up.
wakeups() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n}'; }
share() { awk -v a="$1" -v b="$2" -v hz="$ticks" -v s="$3" 'BEGIN { printf "%.2f", (b - a) * 100 / (hz * s) }'; }
stop() {
    kill -TERM "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# The machine may be busy with other work: the yardstick runs before and after the played
# game, and the ratio uses the mean of the two.
yardstick() {
    "$bare" 540 960 >/dev/null 2>&1 &
    local pid=$!
    pids+=("$pid")
    sleep 2
    local c0 c1
    c0=$(cpu_ticks "$pid")
    sleep 10
    c1=$(cpu_ticks "$pid")
    stop "$pid"
    share "$c0" "$c1" 10
}
echo "== yardstick: $bare 540 960 (one blended textured quad, 60 Hz)"
bare_before=$(yardstick)
echo "yardstick, before: ${bare_before}% of one core over 10 s"

# Press positions on the board of a 540 x 960 window (the board spans about x 40..500,
# y 330..850 from the top); a fixed seed so every run presses the same spots.
spots=$(awk 'BEGIN { srand(14); for (i = 0; i < 96; ++i)
    printf "%d %d\n", int(50 + rand() * 440), int(340 + rand() * 500) }')
# Each spot pressed twice (select, then pop), one press every 0.125 s on a fixed schedule.
press_all() {
    local start i=0 x y due now
    start=$(date +%s%N)
    while read -r x y; do
        for _ in 1 2; do
            xdotool mousemove "$x" "$y" click 1
            i=$((i + 1))
            due=$((start + i * 125000000))
            now=$(date +%s%N)
            if [ "$due" -gt "$now" ]; then sleep "$(awk -v d=$((due - now)) 'BEGIN { print d / 1e9 }')"; fi
        done
    done <<<"$spots"
}

echo "== play: $bin --level 7 --seed 1 --size 540x960 --timings, a press every 0.125 s"
"$bin" --level 7 --seed 1 --size 540x960 --timings >"$home/play.out" 2>"$home/play.err" &
game_pid=$!
pids+=("$game_pid")
sleep 4  # start-up, the reveal and the first settle
press_all &
clicker=$!
pids+=("$clicker")
c0=$(cpu_ticks "$game_pid")
sleep 10
c1=$(cpu_ticks "$game_pid")
wait "$clicker" || true  # 96 spots x 2 presses x 0.125 s = 24 s of play
stop "$game_pid"
play_share=$(share "$c0" "$c1" 10)
echo "play: ${play_share}% of one core over the first 10 s of presses"
grep -E '^(frames|pixels):' "$home/play.err" | sed 's/^/24 s played game: /' || echo "24 s played game: no frame report" >&2
bare_after=$(yardstick)
echo "yardstick, after: ${bare_after}% of one core over 10 s"
awk -v p="$play_share" -v a="$bare_before" -v b="$bare_after" \
    'BEGIN { printf "play-CPU ratio: %.2f (play / mean yardstick %.2f%%)\n", p / ((a + b) / 2), (a + b) / 2 }'

echo "== idle: $bin --level 7 --seed 1 --size 540x960, left alone"
"$bin" --level 7 --seed 1 --size 540x960 >/dev/null 2>&1 &
idle_pid=$!
pids+=("$idle_pid")
sleep 5
w0=$(wakeups "$idle_pid")
c0=$(cpu_ticks "$idle_pid")
sleep 5
w1=$(wakeups "$idle_pid")
c1=$(cpu_ticks "$idle_pid")
stop "$idle_pid"
awk -v a="$w0" -v b="$w1" 'BEGIN { printf "idle: %.1f wake-ups a second (all threads, over 5 s)\n", (b - a) / 5 }'
echo "idle: $(share "$c0" "$c1" 5)% of one core over 5 s"
