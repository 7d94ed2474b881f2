# What the shell checks of the real program share; sourced after `set -euo pipefail`.
#
#   start_checks NAME   makes the check's own folder $work, removed at the end with every process
#                       listed in $pids (each process started is appended there until it is reaped)

title="Kelvaro室"
deadline_seconds=20

start_checks() {
    work="$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")"
    pids=()
    trap 'stop_all; rm -rf "$work"' EXIT
}

# Ends the processes of $pids from the one at index FROM (default 0) on, and waits for them.
stop_all() {
    local from="${1:-0}" pid
    for pid in "${pids[@]:$from}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]:$from}"; do wait "$pid" 2>/dev/null || true; done
    pids=("${pids[@]:0:$from}")
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# wait_for WHAT CMD...: polls CMD until it succeeds, or fails the check after the deadline.
wait_for() {
    local what="$1"
    shift
    local end=$((SECONDS + deadline_seconds))
    until "$@"; do
        [ $SECONDS -lt $end ] || fail "$what (not within ${deadline_seconds} s)"
        sleep 0.05
    done
}
