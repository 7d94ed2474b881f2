#!/usr/bin/env bash
# Runs a command with a /tmp of its own, where the machine allows it.
#
#   with-private-tmp.sh CMD [ARG...]
#
# In a mount namespace of its own, an empty tmpfs is mounted on /tmp and KELVARO_PRIVATE_TMP=1 is set
# for CMD, so that CMD may change /tmp and make read-only mounts without touching what other programs
# see; all of it goes when CMD ends. Where no mount namespace can be had, CMD runs as it is, without
# KELVARO_PRIVATE_TMP. An X server started before stays reachable: X clients find it by its abstract
# socket, which does not live in /tmp.

set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 CMD [ARG...]" >&2
    exit 2
fi

if [ -z "${KELVARO_PRIVATE_TMP:-}" ] &&
    unshare --mount --propagation private sh -c 'mount -t tmpfs -o mode=1777 kelvaro-tmp /tmp' 2>/dev/null; then
    exec unshare --mount --propagation private sh -c \
        'mount -t tmpfs -o mode=1777 kelvaro-tmp /tmp && KELVARO_PRIVATE_TMP=1 exec "$@"' with-private-tmp "$@"
fi
exec "$@"
