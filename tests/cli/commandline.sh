#!/usr/bin/env bash
# The command line as a player meets it: what the program says and the code it exits with.
#   tests/cli/commandline.sh PATH/TO/hexbloom
set -u
bin="$1"
. "$(dirname "$0")/tally.sh"

# check NAME EXPECTED_RC EXPECTED_STDERR_LINE -- COMMAND...: runs it with no standard input.
check() {
    local name="$1" want_rc="$2" want_err="$3"
    shift 4
    "$@" </dev/null >"$tmp/out" 2>"$tmp/err"
    local rc=$?
    local err
    err=$(cat "$tmp/err")
    if [ "$rc" -eq "$want_rc" ] && [ "$err" = "$want_err" ]; then
        ok
    else
        bad "$name: exit $rc (want $want_rc)"
        echo "  stderr: $err"
        echo "  wanted: $want_err"
    fi
}

# Usage mistakes: one line, a pointer to --help, exit 2.
check level-range 2 "hexbloom: --level takes 0 to 9, not '12' (try --help)" -- "$bin" --level 12
check unknown-option 2 "hexbloom: unknown option '--bogus' (try --help)" -- "$bin" --bogus
check missing-script 2 \
    "hexbloom: cannot read script $tmp/none.hbs: No such file or directory (try --help)" -- \
    "$bin" --headless --script "$tmp/none.hbs"
check script-is-folder 2 "hexbloom: cannot read script $tmp: it is a folder (try --help)" -- \
    "$bin" --headless --script "$tmp"
check screenshot-folder-missing 2 \
    "hexbloom: cannot write screenshot $tmp/no/shot.png: folder $tmp/no: No such file or directory (try --help)" -- \
    "$bin" --screenshot "$tmp/no/shot.png"

# --solve: one board or a usage mistake; the line is the same run after run, and the daily
# board of a date is the classic five-colour board its number seeds.
check solve-no-board 2 \
    "hexbloom: --solve needs one board: --level N --seed S, --board FILE or --daily (try --help)" -- \
    "$bin" --solve --level 6
check solve-board-missing 2 "hexbloom: cannot read board file $tmp/none.hbs" -- \
    "$bin" --solve --board "$tmp/none.hbs"
check solve-dealt 0 "" -- "$bin" --solve --level 6 --seed 20270102 --effort 4
cp "$tmp/out" "$tmp/dealt"
check solve-daily 0 "" -- "$bin" --solve --daily 2027-01-02 --effort 4
if [ "$(wc -l <"$tmp/dealt")" -eq 1 ] &&
    grep -Eq '^\{"level": 6, "seed": 20270102, "effort": 4, "score": [0-9]+, "cleared": (true|false), "moves": \[\[[0-9], [0-9]\](, \[[0-9], [0-9]\])*\]\}$' "$tmp/dealt" &&
    cmp -s "$tmp/dealt" "$tmp/out"; then
    ok
else
    bad "solve-line: $(cat "$tmp/dealt") / $(cat "$tmp/out")"
fi

# --prefs at something that is not a file: refused, and the thing is left as it was.
mkdir "$tmp/folder"
check prefs-folder 2 "hexbloom: --prefs $tmp/folder: $tmp/folder is a folder (try --help)" -- \
    "$bin" --headless --script /dev/null --prefs "$tmp/folder"
mkfifo "$tmp/fifo"
check prefs-fifo 2 "hexbloom: --prefs $tmp/fifo: $tmp/fifo is a named pipe (try --help)" -- \
    "$bin" --headless --script /dev/null --prefs "$tmp/fifo"
if mknod "$tmp/null" c 1 3 2>/dev/null; then
    before=$(stat -c '%F %t:%T %i %Y' "$tmp/null")
    check prefs-device 2 "hexbloom: --prefs $tmp/null: $tmp/null is a device (try --help)" -- \
        "$bin" --headless --script /dev/null --prefs "$tmp/null"
    if [ "$(stat -c '%F %t:%T %i %Y' "$tmp/null")" = "$before" ] && [ ! -e "$tmp/null.corrupt" ]; then
        ok
    else
        bad "prefs-device-untouched: $(stat -c '%F %t:%T %i %Y' "$tmp/null") vs $before"
    fi
fi
if [ -d "$tmp/folder" ] && [ -p "$tmp/fifo" ] && [ ! -e "$tmp/folder.corrupt" ]; then
    ok
else
    bad "prefs-left-alone"
fi

# Scripts: from a pipe, an endless stream, binary bytes.
printf 'frames 2\ndump /frame\n' | "$bin" --headless --script - >"$tmp/out" 2>"$tmp/err"
if [ $? -eq 0 ] && [ "$(cat "$tmp/out")" = "2" ]; then
    ok
else
    bad "piped-script: $(cat "$tmp/err")"
fi
check endless-zeros 2 "script:1: line longer than 65536 characters" -- \
    "$bin" --headless --script /dev/zero
printf 'frames 1\n\x7fELF\x01\xff\xfe 1\n' >"$tmp/binary.hbs"
check binary-script 2 "script:2: unknown command '\\x7fELF\\x01\\xff\\xfe'" -- \
    "$bin" --headless --script "$tmp/binary.hbs"

# A stop signal ends a script run after its frame with 128 + the signal number.
for sig in INT TERM; do
    { echo "load SampleScene"; for _ in $(seq 1 50); do echo "frames 1000000"; done; } >"$tmp/long.hbs"
    "$bin" --headless --script "$tmp/long.hbs" >"$tmp/out" 2>"$tmp/err" &
    pid=$!
    sleep 0.3
    kill -s "$sig" "$pid"
    wait "$pid"
    rc=$?
    want=$((128 + $(kill -l "$sig")))
    if [ "$rc" -eq "$want" ] && grep -q '^script:[0-9]*: stopped by signal' "$tmp/err"; then
        ok
    else
        bad "signal-$sig: exit $rc (want $want): $(cat "$tmp/err")"
    fi
done

# In a window (when there is a display): a stop signal closes it like its close button, exit 0.
if [ -n "${DISPLAY:-}" ]; then
    mkdir -p "$tmp/home"
    HOME="$tmp/home" XDG_DATA_HOME="" "$bin" >"$tmp/out" 2>"$tmp/err" &
    pid=$!
    # Signal once the window is up and the first frame is drawn.
    for _ in $(seq 1 100); do
        [ -e "$tmp/home/.local/share/hexbloom/prefs.json" ] && break
        sleep 0.1
    done
    kill -s TERM "$pid"
    wait "$pid"
    rc=$?
    if [ "$rc" -eq 0 ]; then
        ok
    else
        bad "window-signal: exit $rc: $(cat "$tmp/err")"
    fi
fi

finish
