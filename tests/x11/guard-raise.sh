#!/usr/bin/env bash
# A second copy brings the running copy's window to the front and shows nothing itself.
#
#   guard-raise.sh PROGRAM
#
# Runs on the X display in DISPLAY, under a window manager (see with-x-server.sh). For each way the
# running window can be out of sight (minimised, or behind another window), a second copy of PROGRAM
# is started; it must end with exit code 0, the running window must come back (WM_STATE Normal), be
# the active window and the top of the stacking order, and no window of the second copy may be
# mapped, not even for a moment: an event log of the root window shows every window that the window
# manager takes on or that maps by itself.

set -euo pipefail

program="${1:?usage: $0 PROGRAM}"
source "$(dirname "${BASH_SOURCE[0]}")/check-common.sh"
start_checks guard-raise

# The program's mapped top-level windows, one id a line.
program_windows() { xdotool search --onlyvisible --class '^kelvaro-sim$' 2>/dev/null || true; }
found_one_window() { [ "$(program_windows | wc -l)" -eq 1 ]; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
wm_state() { xprop -id "$1" WM_STATE | sed -n 's/.*window state: //p'; }
has_wm_state() { [ "$(wm_state "$1")" = "$2" ]; }
on_top() {
    local top
    top="$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*[ ,]//')"
    [ "$((top))" -eq "$1" ]
}
log_has_mark() { grep -q "(_KELVARO_MARK)" "$1"; }
mark_root() { xprop -root -f _KELVARO_MARK 8s -set _KELVARO_MARK "$1"; }

# Windows created after the log began that were then reparented by the window manager or mapped.
windows_mapped_since_log_began() {
    awk '
        /^[A-Za-z]+ event,/ { type = $1; next }
        type != "" {
            if (match($0, /window 0x[0-9a-f]+/)) {
                id = substr($0, RSTART + 7, RLENGTH - 7)
                if (type == "CreateNotify") created[id] = 1
                else if ((type == "ReparentNotify" || type == "MapNotify") && (id in created)) print id
            }
            type = ""
        }' "$1"
}

check_case() {
    local case_name="$1"
    echo "== running window ${case_name}"
    local runtime="$work/$case_name-runtime"
    mkdir -m 700 "$runtime"
    export XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb
    unset XDG_ACTIVATION_TOKEN

    "$program" &
    local first=$!
    pids+=("$first")
    wait_for "the first copy maps its window" found_one_window
    local window
    window="$(program_windows)"
    [ "$(xprop -id "$window" _NET_WM_NAME)" = "_NET_WM_NAME(UTF8_STRING) = \"$title\"" ] ||
        fail "caption of the running window: $(xprop -id "$window" _NET_WM_NAME)"
    xwininfo -id "$window" | grep -q 'Width: 1059' && xwininfo -id "$window" | grep -q 'Height: 700' ||
        fail "the running window is not the quadrat window of 1059 x 700: $(xwininfo -id "$window")"

    # Another window on top of it takes the focus.
    xmessage -name kelvaro-cover -geometry 1500x950+0+0 "covering window" &
    local cover_pid=$!
    pids+=("$cover_pid")
    local cover=""
    find_cover() {
        cover="$(xdotool search --onlyvisible --classname '^kelvaro-cover$' 2>/dev/null | head -1)"
        [ -n "$cover" ]
    }
    wait_for "the covering window maps" find_cover
    wait_for "the covering window becomes active" is_active "$cover"

    if [ "$case_name" = minimised ]; then
        xdotool windowminimize "$window"
        wait_for "the running window is minimised" has_wm_state "$window" Iconic
    fi

    local log="$work/$case_name-events.log"
    stdbuf -oL xev -root -event substructure -event property >"$log" 2>&1 &
    pids+=($!)
    mark_wait() { mark_root listening; log_has_mark "$log"; }
    wait_for "the event log listens" mark_wait

    "$program" &
    local second=$!
    pids+=("$second") # last in the list until it is reaped
    second_ended() { ! kill -0 "$second" 2>/dev/null; }
    wait_for "the second copy ends" second_ended
    local status=0
    wait "$second" || status=$?
    unset 'pids[-1]'
    [ $status -eq 0 ] || fail "the second copy exited with $status, not 0"

    wait_for "the running window is restored" has_wm_state "$window" Normal
    wait_for "the running window becomes active" is_active "$window"
    wait_for "the running window is on top" on_top "$window"
    [ "$(program_windows)" = "$window" ] || fail "mapped windows of the program: $(program_windows | xargs)"
    local mapped
    mapped="$(windows_mapped_since_log_began "$log")"
    [ -z "$mapped" ] || fail "the second copy mapped windows: $mapped"
    kill -0 "$first" || fail "the running copy ended"

    stop_all
    no_window_left() { [ -z "$(program_windows)" ]; }
    wait_for "the running copy's window goes" no_window_left
    echo "ok: running window ${case_name}"
}

check_case minimised
check_case covered
