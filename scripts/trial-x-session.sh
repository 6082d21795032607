# Sourced by the by-hand trial scripts: fail, step and waitFor, and a virtual X server on a free
# display with a window manager, both ended with the script (their ids are kept in pids, which the
# sourcing script's clean-up ends last-first). Set display before sourcing to start the search
# there.
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "-- $*"; }
waitFor() { # waitFor DESCRIPTION SECONDS COMMAND...
    local what="$1" seconds="$2"; shift 2
    for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
    fail "$what"
}

# A display no server answers on: other users' servers may be invisible in this /tmp.
display=${display:-90}
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] ||
    xdpyinfo -display ":$display" >/dev/null 2>&1; do display=$((display + 1)); done
export DISPLAY=":$display"
Xvfb "$DISPLAY" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
xServerUp() { xdpyinfo >/dev/null 2>&1; }
waitFor "the X server did not start" 10 xServerUp
openbox >/dev/null 2>&1 & pids+=($!)
wmUp() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; }
waitFor "the window manager did not start" 10 wmUp
