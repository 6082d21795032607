#!/bin/sh
# Runs a command in a network of its own that holds only the loopback interface, so that nothing
# a test sends can leave the machine and a wrong address fails at once instead of reaching a
# resolver. As root through unshare; otherwise in a user namespace (as root there only long enough
# to bring the loopback interface up, then as the same user again); where the machine allows
# neither, on the machine's own network, with a note on the standard error.
#   scripts/loopback-net.sh ctest --output-on-failure
[ $# -gt 0 ] || { echo "usage: loopback-net.sh COMMAND [ARG...]" >&2; exit 2; }
if [ "$(id -u)" = 0 ] && unshare --net true 2>/dev/null; then
    exec unshare --net sh -c 'ip link set lo up && exec "$@"' loopback-net "$@"
fi
if unshare --map-root-user --net sh -c 'ip link set lo up' 2>/dev/null; then
    exec unshare --map-root-user --net sh -c \
        'ip link set lo up && user=$1 group=$2 && shift 2 &&
         exec unshare --map-user="$user" --map-group="$group" "$@"' \
        loopback-net "$(id -u)" "$(id -g)" "$@"
fi
echo "loopback-net.sh: no network namespace on this machine; running on its network" >&2
exec "$@"
