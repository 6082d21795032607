#!/bin/sh
# scripts/loopback-net.sh gives the command a network with the loopback interface alone, up, for
# root and, through a user namespace, for any other user; exit 77 (skipped) where the machine
# allows no network namespace at all.
set -u
net="$(dirname "$0")/../../scripts/loopback-net.sh"
command -v ip >/dev/null || { echo "no iproute2 here"; exit 77; }
unshare --net true 2>/dev/null || unshare --map-root-user --net true 2>/dev/null ||
    { echo "no network namespace on this machine"; exit 77; }

# The interfaces seen, one name per line, and whether 127.0.0.1 answers there.
check() {
    links=$("$@" "$net" sh -c "ip -o link show | cut -d: -f2 | tr -d ' '") || return 1
    [ "$links" = lo ] || { echo "interfaces: $links"; return 1; }
    "$@" "$net" sh -c 'ip -o addr show lo | grep -q " 127.0.0.1/"' ||
        { echo "loopback interface not up"; return 1; }
    # The user the command runs as is the user who started it.
    [ "$("$@" "$net" id -u)" = "$("$@" id -u)" ] || { echo "runs as another user"; return 1; }
}

failed=0
check env || { echo "FAIL: as $(id -un)"; failed=1; }
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    check setpriv --reuid=65534 --regid=65534 --clear-groups ||
        { echo "FAIL: as an unprivileged user"; failed=1; }
fi
exit $failed
