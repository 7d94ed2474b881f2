#!/usr/bin/env bash
# Runs a command with a /tmp of its own, where the machine allows it.
#
#   with-private-tmp.sh [--keep DIR]... CMD [ARG...]
#
# In a mount namespace of its own, an empty tmpfs is mounted on /tmp and KELVARO_PRIVATE_TMP=1 is set
# for CMD, so that CMD may change /tmp and make read-only mounts without touching what other programs
# see; all of it goes when CMD ends. Each DIR given with --keep that lies in the real /tmp (a build
# tree in a clone under /tmp, say) stays reachable at its path; those DIRs are listed, separated by
# colons, in KELVARO_KEPT_DIRS. Where no mount namespace can be had, CMD runs as it is, without
# KELVARO_PRIVATE_TMP. An X server started before stays reachable: X clients find it by its abstract
# socket, which does not live in /tmp.

set -euo pipefail

keep=()
while [ $# -ge 2 ] && [ "$1" = "--keep" ]; do
    dir="$(realpath -m -- "$2")"
    case "$dir" in
    /tmp/?*) keep+=("$dir") ;;
    esac
    shift 2
done
# A kept directory inside another one comes along with it.
kept=""
for dir in "${keep[@]}"; do
    inside=""
    for other in "${keep[@]}"; do
        case "$dir" in
        "$other"/*) inside=1 ;;
        esac
    done
    [ -n "$inside" ] || kept="${kept:+$kept:}$dir"
done

if [ $# -eq 0 ]; then
    echo "usage: $0 [--keep DIR]... CMD [ARG...]" >&2
    exit 2
fi

if [ -z "${KELVARO_PRIVATE_TMP:-}" ] &&
    unshare --mount --propagation private sh -c 'mount -t tmpfs -o mode=1777 kelvaro-tmp /tmp' 2>/dev/null; then
    # The real /tmp stays open as descriptor 9 while the new one covers it, so that each kept
    # directory can be bound back from it.
    export KELVARO_KEPT_DIRS="$kept"
    exec unshare --mount --propagation private bash -c '
        set -e
        exec 9</tmp
        mount -t tmpfs -o mode=1777 kelvaro-tmp /tmp
        IFS=: read -r -a dirs <<<"$KELVARO_KEPT_DIRS"
        for dir in "${dirs[@]}"; do
            [ -d "/proc/self/fd/9${dir#/tmp}" ] || continue
            mkdir -p "$dir"
            # Not canonicalised: the path through descriptor 9 must reach the real /tmp.
            mount --no-canonicalize --bind "/proc/self/fd/9${dir#/tmp}" "$dir"
        done
        exec 9<&-
        KELVARO_PRIVATE_TMP=1 exec "$@"' with-private-tmp "$@"
fi
exec "$@"
