#!/usr/bin/env bash
# Which display the program shows its window on where a Wayland compositor runs beside the X server.
#
#   platform-choice.sh PROGRAM
#
# Runs on the X display in DISPLAY, under a window manager (see with-x-server.sh), and starts weston's
# headless back end as the Wayland display. Then:
#   - both displays given, QT_QPA_PLATFORM not set: the window maps on the X display;
#   - both displays given and QT_QPA_PLATFORM=wayland: the window is made on the Wayland display;
#   - the Wayland display alone: the window is made on the Wayland display.
# A window made on Wayland shows in the client's protocol log (WAYLAND_DEBUG) as a toplevel titled with
# the window title; a program on Wayland has no X connection, so no X window of it ever maps. Once the
# compositor has shown the window, the program has not loaded Qt's own decoration (bradient), whose
# title bar always has a maximise box: the window has a title bar of the program's own.

set -euo pipefail

program="${1:?usage: $0 PROGRAM}"
source "$(dirname "${BASH_SOURCE[0]}")/check-common.sh"
start_checks platform-choice

for tool in weston xdotool; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (Debian packages weston, xdotool)"
done

# The compositor, with a runtime directory of its own; the program reaches it by its full path.
mkdir -m 700 "$work/weston"
XDG_RUNTIME_DIR="$work/weston" weston --backend=headless-backend.so --socket=wayland-kelvaro --idle-time=0 \
    >"$work/weston.log" 2>&1 &
pids+=($!)
wayland_display="$work/weston/wayland-kelvaro"
compositor_listens() { [ -S "$wayland_display" ]; }
wait_for "weston listens on $wayland_display" compositor_listens

x_windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null || true; }
maps_on_x() { [ -n "$(x_windows_of "$1")" ]; }
made_on_wayland() { grep -aq "set_title(\"$title\")" "$1"; }
shown_on_wayland() { made_on_wayland "$1" && grep -aq "ack_configure" "$1"; }
loads_qt_decoration() { grep -q "bradient" "/proc/$1/maps"; }

# check_case NAME WHERE [-u VAR]... [VAR=VALUE]...: starts the program with the environment changed as
# env(1) takes it, and waits for its window on WHERE, x11 or wayland.
check_case() {
    local name="$1" where="$2"
    shift 2
    echo "== $name"
    local runtime="$work/$name-runtime" log="$work/$name.log"
    mkdir -m 700 "$runtime"
    env -u QT_QPA_PLATFORM -u XDG_ACTIVATION_TOKEN "$@" XDG_RUNTIME_DIR="$runtime" WAYLAND_DEBUG=client \
        "$program" 2>"$log" &
    local copy=$!
    pids+=("$copy")
    if [ "$where" = x11 ]; then
        wait_for "$name: the window maps on the X display" maps_on_x "$copy"
        ! made_on_wayland "$log" || fail "$name: a window was made on the Wayland display as well"
    else
        wait_for "$name: the window is shown on the Wayland display" shown_on_wayland "$log"
        [ -z "$(x_windows_of "$copy")" ] || fail "$name: a window maps on the X display"
        ! loads_qt_decoration "$copy" || fail "$name: the window has Qt's title bar, with a maximise box"
    fi
    kill -0 "$copy" 2>/dev/null || fail "$name: the program ended: $(grep -av '^\[' "$log" | tail -3)"
    stop_all 1 # the compositor, started first, goes on
    echo "ok: $name"
}

check_case both-displays x11 WAYLAND_DISPLAY="$wayland_display"
check_case wayland-asked-for wayland WAYLAND_DISPLAY="$wayland_display" QT_QPA_PLATFORM=wayland
check_case wayland-alone wayland -u DISPLAY WAYLAND_DISPLAY="$wayland_display"
