#!/usr/bin/env bash
# Runs a command under a private Xvfb server and returns the command's exit code.
#
#   tools/xvfb-run.sh CMD [ARGS...]
#
# Picks the first free display number from :90 to :189 (a display is taken when its lock file
# or socket exists; HEXBLOOM_TEST_DISPLAYS=FIRST-LAST picks another range, for a machine whose
# own servers sit there), starts Xvfb there, waits until it accepts clients, exports DISPLAY
# and runs the command. Mesa's software rasteriser supplies GLES2, so this works on
# machines without a GPU. Xvfb is always stopped again, also when the command fails or
# the script is interrupted.
set -u

if [ $# -eq 0 ]; then
    echo "usage: $0 CMD [ARGS...]" >&2
    exit 2
fi
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "xvfb-run.sh: Xvfb not found (install the xvfb package, e.g. via tools/deps.sh)" >&2
    exit 2
fi

range="${HEXBLOOM_TEST_DISPLAYS:-90-189}"
if [[ ! "$range" =~ ^([0-9]{1,5})-([0-9]{1,5})$ ]] || ((10#${BASH_REMATCH[1]} > 10#${BASH_REMATCH[2]})); then
    echo "xvfb-run.sh: HEXBLOOM_TEST_DISPLAYS takes FIRST-LAST (such as 90-189), not '$range'" >&2
    exit 2
fi
first=$((10#${BASH_REMATCH[1]}))
last=$((10#${BASH_REMATCH[2]}))

log=$(mktemp -t hexbloom-xvfb.XXXXXX)
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -f "$log"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

started=""
for n in $(seq "$first" "$last"); do
    if [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; then
        continue
    fi
    # Two runs may race for the same number; the loser's Xvfb exits and it tries the next.
    Xvfb ":${n}" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
        # Ready once the socket exists and the lock file names our server, not a rival
        # that won the race for this number.
        if [ -e "/tmp/.X11-unix/X${n}" ] && [ -e "/tmp/.X${n}-lock" ] &&
            [ "$(tr -d ' \n' <"/tmp/.X${n}-lock" 2>/dev/null)" = "$xvfb_pid" ]; then
            started="$n"
            break
        fi
        if ! kill -0 "$xvfb_pid" 2>/dev/null; then
            break
        fi
        sleep 0.05
    done
    if [ -n "$started" ]; then
        break
    fi
    # Lost the race for this display (or it failed to start): clean up and try the next.
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
done

if [ -z "$started" ]; then
    echo "xvfb-run.sh: could not start Xvfb on any display :$first-:$last" >&2
    cat "$log" >&2
    exit 2
fi

export DISPLAY=":${started}"
unset WAYLAND_DISPLAY
# Without a GPU Mesa picks llvmpipe anyway; saying so keeps it from probing for hardware.
export LIBGL_ALWAYS_SOFTWARE="${LIBGL_ALWAYS_SOFTWARE:-1}"

"$@"
rc=$?
exit $rc
