#!/usr/bin/env bash
# Runs a command in a real X server with a window manager.
#
#   with-x-server.sh CMD [ARG...]
#
# When DISPLAY is set, CMD runs on that display as it is. Otherwise an Xvfb of its own is started on a
# free display number, with openbox as the window manager; CMD runs once both are up, and both are
# stopped afterwards, also when CMD fails or this script is interrupted. The exit code is CMD's.
# XVFB_SCREEN sets the screen's size and depth (default 1600x1000x24).

set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 CMD [ARG...]" >&2
    exit 2
fi

if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi

for tool in Xvfb openbox xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$0: $tool is missing (Debian packages xvfb, openbox, x11-utils)" >&2
        exit 1
    fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/with-x-server.XXXXXX")"
xvfb_pid=""
wm_pid=""
watchdog_pid=""

stop_servers() {
    local pid
    for pid in $watchdog_pid $wm_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $watchdog_pid $wm_pid $xvfb_pid; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap stop_servers EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb writes its display number to the pipe once it accepts clients.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1600x1000x24}" -nolisten tcp -noreset \
    3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_number=""
read -r -t 30 display_number <"$work/displayfd" || true
if [ -z "$display_number" ]; then
    echo "$0: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$display_number"
unset WAYLAND_DISPLAY

# Should this script be killed outright, a watchdog stops the X server (openbox ends with it).
(
    parent=$$
    exec >/dev/null 2>&1
    while kill -0 "$parent"; do sleep 1; done
    kill "$xvfb_pid"
) &
watchdog_pid=$!

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is up once it has announced itself on the root window.
deadline=$((SECONDS + 30))
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if ! kill -0 "$wm_pid" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
        echo "$0: openbox did not start:" >&2
        cat "$work/openbox.log" >&2
        exit 1
    fi
    sleep 0.1
done

status=0
"$@" || status=$?
exit $status
