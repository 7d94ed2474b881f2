#!/usr/bin/env bash
# Runs a command in a real X server with a window manager.
#
#   with-x-server.sh CMD [ARG...]
#
# When DISPLAY is set, CMD runs on that display as it is, with the session bus that came with it.
# Otherwise an Xvfb of its own is started on a free display number, with a window manager (openbox, or
# the command X_WINDOW_MANAGER gives, such as fluxbox or "mutter --x11") and a session bus of its own,
# as a desktop session has them; CMD runs once all are up, and all are stopped afterwards, also when
# CMD fails or this script is interrupted. The exit code is CMD's. XVFB_SCREEN sets the screen's size
# and depth (default 1600x1000x24).
#
# Without a session bus of its own, a program on the display would start one itself where dbus-x11 is
# installed (Qt's accessibility asks for the bus), leaving its socket in /tmp and its files in the
# program's runtime directory. The bus listens on an abstract socket, which a private /tmp
# (with-private-tmp.sh) does not hide, and keeps what it makes in a runtime directory of its own.

set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 CMD [ARG...]" >&2
    exit 2
fi

if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi

# The window manager's command, with its arguments, if any, separated by blanks.
read -r -a wm_command <<<"${X_WINDOW_MANAGER:-openbox}"
window_manager="${wm_command[0]}"
for tool in Xvfb "$window_manager" xprop dbus-daemon; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$0: $tool is missing (Debian packages xvfb, $window_manager, x11-utils, dbus-daemon)" >&2
        exit 1
    fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/with-x-server.XXXXXX")"
xvfb_pid=""
wm_pid=""
bus_pid=""
watchdog_pid=""

stop_servers() {
    local pid
    for pid in $watchdog_pid $wm_pid $bus_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $watchdog_pid $wm_pid $bus_pid $xvfb_pid; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap stop_servers EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# announced NAME WHAT: the line that a server started with its announcement pipe $work/NAME.fifo and its
# log $work/NAME.log writes once it serves; the script ends when none comes.
announced() {
    local line=""
    read -r -t 30 line <"$work/$1.fifo" || true
    if [ -z "$line" ]; then
        echo "$0: $2 did not start:" >&2
        cat "$work/$1.log" >&2
        exit 1
    fi
    echo "$line"
}

# Xvfb writes its display number to the pipe once it accepts clients.
mkfifo "$work/xvfb.fifo"
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1600x1000x24}" -nolisten tcp -noreset \
    3>"$work/xvfb.fifo" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_number="$(announced xvfb Xvfb)"
export DISPLAY=":$display_number"
unset WAYLAND_DISPLAY

# The session bus, with a runtime directory of its own for what it and the services it starts make.
mkdir -m 700 "$work/runtime"
mkfifo "$work/bus.fifo"
XDG_RUNTIME_DIR="$work/runtime" dbus-daemon --session --nofork --nopidfile \
    --address="unix:abstract=$work/bus" --print-address=3 \
    3>"$work/bus.fifo" >"$work/bus.log" 2>&1 &
bus_pid=$!
DBUS_SESSION_BUS_ADDRESS="$(announced bus "the session bus")"
export DBUS_SESSION_BUS_ADDRESS

# Should this script be killed outright, a watchdog stops the X server and the bus (the window
# manager ends with the X server).
(
    parent=$$
    exec >/dev/null 2>&1
    while kill -0 "$parent"; do sleep 1; done
    kill "$bus_pid" "$xvfb_pid"
) &
watchdog_pid=$!

# The window manager keeps what it writes in a home of its own. Fluxbox writes its first
# configuration, its keys among them, to ~/.fluxbox; its style sets no wallpaper, which would open a
# message box where no wallpaper is installed.
mkdir -p "$work/home/.fluxbox"
echo "background: none" >"$work/home/.fluxbox/overlay"
[ "${wm_command[*]}" = openbox ] && wm_command=(openbox --sm-disable)
HOME="$work/home" "${wm_command[@]}" >"$work/wm.log" 2>&1 &
wm_pid=$!
# The window manager is up once it has announced itself on the root window.
deadline=$((SECONDS + 30))
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if ! kill -0 "$wm_pid" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
        echo "$0: $window_manager did not start:" >&2
        cat "$work/wm.log" >&2
        exit 1
    fi
    sleep 0.1
done

status=0
"$@" || status=$?
exit $status
