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
check level-leading-space 2 "hexbloom: --level takes 0 to 9, not ' 3' (try --help)" -- \
    "$bin" --level " 3"
# What the player typed comes back escaped: no control byte reaches the terminal.
check level-escape 2 "hexbloom: --level takes 0 to 9, not '\\x1b[2J\\n.' (try --help)" -- \
    "$bin" --level "$(printf '\033[2J\n.')"
check unknown-option 2 "hexbloom: unknown option '--bogus' (try --help)" -- "$bin" --bogus
check level-equals-escaped 2 "hexbloom: --level takes 0 to 9, not '4\\n\\x1b[2J' (try --help)" -- \
    "$bin" --level=$'4\n\e[2J'
check options-end 2 "hexbloom: unexpected argument '--help' (try --help)" -- "$bin" -- --help
check flag-with-value 2 "hexbloom: option --fullscreen takes no value, not 'no' (try --help)" -- \
    "$bin" --fullscreen=no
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

# The GNU forms run: a value after '=', and '--' closing the options.
printf 'frames 3\ndump /frame\n' >"$tmp/three.hbs"
"$bin" --headless --script="$tmp/three.hbs" --seed=4 -- >"$tmp/out" 2>"$tmp/err"
if [ $? -eq 0 ] && [ "$(cat "$tmp/out")" = "3" ] && [ ! -s "$tmp/err" ]; then
    ok
else
    bad "equals-and-dashdash: $(cat "$tmp/err")"
fi

# Quiet by default: the game's log lines reach stderr with --verbose only, and the dump keeps
# them either way; an error (an ad that failed to load) is always printed.
printf 'load SampleScene\nframes 2\ndump /log\n' >"$tmp/log.hbs"
for verbose in "" --verbose; do
    "$bin" --headless --script "$tmp/log.hbs" $verbose >"$tmp/out" 2>"$tmp/err"
    want_err=""
    [ -n "$verbose" ] && want_err="Rewarded ads: initialization complete."
    if [ "$(cat "$tmp/out")" = '["Rewarded ads: initialization complete."]' ] &&
        [ "$(cat "$tmp/err")" = "$want_err" ]; then
        ok
    else
        bad "log${verbose:- quiet}: stdout $(cat "$tmp/out"), stderr '$(cat "$tmp/err")'"
    fi
done
printf 'pref LevelSelected int 7\nboard\n 2 3 4 5 . . .\n0 1 2 3 4 5 0 1\nload SampleScene\nsettle\nad fail-load\ntapcell 0 0\nwait 2.5\n' \
    >"$tmp/adfail.hbs"
check ad-error-printed 0 "Error loading Ad Unit Rewarded_Android: NoFill - no test ad to show" -- \
    "$bin" --headless --script "$tmp/adfail.hbs"
esc="$tmp/odd$(printf '\033')[2J"
mkfifo "$esc"
check prefs-escaped 2 \
    "hexbloom: --prefs $tmp/odd\\x1b[2J: $tmp/odd\\x1b[2J is a named pipe (try --help)" -- \
    "$bin" --headless --script /dev/null --prefs "$esc"

# Hostile preference files, through a game that sets a new best (3400 in mode 0).
cat >"$tmp/best.hbs" <<'HBS'
board
. . . 2 2 . . .
load SampleScene
settle
tapcell 3 0
tapcell 3 0
wait 2
expect /hud/texts/gameOverText "new highscore!"
expect /prefs/ints/HighScore0 3400
HBS
play() { "$bin" --headless --script "$tmp/best.hbs" --prefs "$1" </dev/null >"$tmp/out" 2>"$tmp/err"; }

# Nested far too deep: kept aside byte for byte, and the game plays on from defaults.
mkdir "$tmp/deep"
{
    printf '{"version":1,"ints":{"HighScore0":12345},"future":'
    head -c 100000 /dev/zero | tr '\0' '['
    head -c 100000 /dev/zero | tr '\0' ']'
    printf '}'
} >"$tmp/deep/prefs.json"
cp "$tmp/deep/prefs.json" "$tmp/deep.orig"
if play "$tmp/deep/prefs.json" && cmp -s "$tmp/deep.orig" "$tmp/deep/prefs.json.corrupt" &&
    grep -q '"HighScore0": 3400' "$tmp/deep/prefs.json" &&
    grep -q 'nested more than 64 levels deep' "$tmp/err"; then
    ok
else
    bad "prefs-deep: $(cat "$tmp/err")"
fi

# A link to someone else's file: the file keeps its bytes and name, the best stays in memory.
mkdir "$tmp/etc" "$tmp/data"
printf 'root:x:0:0:root:/root:/bin/bash\n' >"$tmp/etc/passwd"
cp -p "$tmp/etc/passwd" "$tmp/passwd.orig"
ln -s ../etc/passwd "$tmp/data/prefs.json"
if play "$tmp/data/prefs.json" && cmp -s "$tmp/passwd.orig" "$tmp/etc/passwd" &&
    [ "$(ls -A "$tmp/etc")" = "passwd" ] && [ "$(ls -A "$tmp/data")" = "prefs.json" ] &&
    [ "$(stat -c %a "$tmp/etc/passwd")" = "$(stat -c %a "$tmp/passwd.orig")" ] &&
    grep -q "$tmp/data/prefs.json is a link: .* does not hold preferences" "$tmp/err"; then
    ok
else
    bad "prefs-link-foreign: $(ls -lA "$tmp/etc" "$tmp/data"; cat "$tmp/err")"
fi

# A link to our own file elsewhere: the best is written there, and the link stays.
mkdir "$tmp/dotfiles" "$tmp/data2"
printf '{"version":1,"ints":{"HighScore0":100}}' >"$tmp/dotfiles/prefs.json"
ln -s "$tmp/dotfiles/prefs.json" "$tmp/data2/prefs.json"
if play "$tmp/data2/prefs.json" && [ -L "$tmp/data2/prefs.json" ] &&
    grep -q '"HighScore0": 3400' "$tmp/dotfiles/prefs.json" &&
    ! grep -q '^hexbloom:' "$tmp/err"; then
    ok
else
    bad "prefs-link-ours: $(cat "$tmp/err")"
fi

# A script's pref writes what it says, even below the stored best.
mkdir "$tmp/lower"
printf '{"version":1,"ints":{"HighScore0":5000}}' >"$tmp/lower/prefs.json"
printf 'pref HighScore0 int 10\nexpect /prefs/ints/HighScore0 10\n' >"$tmp/lower.hbs"
if "$bin" --headless --script "$tmp/lower.hbs" --prefs "$tmp/lower/prefs.json" </dev/null \
    >"$tmp/out" 2>"$tmp/err" && grep -q '"HighScore0": 10$' "$tmp/lower/prefs.json"; then
    ok
else
    bad "prefs-pref-lower: $(cat "$tmp/err" "$tmp/lower/prefs.json")"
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
