# Sourced by the by-hand trials (scripts/trial-*.sh): a virtual X server with a window manager on
# a display nobody uses, everything the trial started ended when it exits, waiting and screenshots.
# A trial adds the processes it starts to `pids` and the folders to remove at its end to
# `removeAtExit`; screenshots go to "$shots" (see trialFolders).
pids=()
removeAtExit=()
programTitle="澄溪·表单录入台 v"

endTrial() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    for folder in "${removeAtExit[@]}"; do rm -rf "$folder"; done
}
trap endTrial EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "-- $*"; }
waitFor() { # waitFor DESCRIPTION SECONDS COMMAND...
    local what="$1" seconds="$2"; shift 2
    for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
    fail "$what"
}
# trialFolders [BUILD-FOLDER] [SCREENSHOT-FOLDER]: $build (default: build/ of this checkout) and
# $shots (default: a new temporary folder), as absolute paths.
trialFolders() {
    build="$(realpath "${1:-$(dirname "${BASH_SOURCE[0]}")/../build}")"
    shots="${2:-$(mktemp -d)}"
    mkdir -p "$shots"
    shots="$(realpath "$shots")"
}
# trialProgramFolder: $work, a new folder removed at the end, holding a copy of $build/listaro.
trialProgramFolder() {
    work=$(mktemp -d)
    removeAtExit+=("$work")
    cp "$build/listaro" "$work/listaro"
}
shot() { sleep 0.5; import -window root "$shots/$1.png"; echo "   screenshot $shots/$1.png"; }

# startX WIDTHxHEIGHT: Xvfb and openbox. Other users' servers may be invisible in this /tmp, so a
# display is taken only when no server answers on it either.
startX() {
    local display=91
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] ||
        xdpyinfo -display ":$display" >/dev/null 2>&1; do display=$((display + 1)); done
    export DISPLAY=":$display"
    Xvfb "$DISPLAY" -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 & pids+=($!)
    waitFor "the X server did not start" 10 xServerUp
    openbox >/dev/null 2>&1 & pids+=($!)
    waitFor "the window manager did not start" 10 windowManagerUp
}
xServerUp() { xdpyinfo >/dev/null 2>&1; }
windowManagerUp() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; }

# A system tray in the top right corner; its strut keeps windows from covering it.
startTray() {
    trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 32 \
        --SetDockType true --SetPartialStrut true --transparent false --tint 0x404040 \
        >/dev/null 2>&1 & pids+=($!)
    sleep 1
}

# The program's visible main window, empty when there is none.
mainWindow() { xdotool search --onlyvisible --name "^$programTitle" 2>/dev/null | head -1; }
mainWindowShown() { [ -n "$(mainWindow)" ]; }
dialogShown() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; }

# dropFile FILE X Y LOG: FILE dragged from tests/helpers/drag_files (a small window that drags
# files as a file manager does) onto the main window's client point X Y, the button released
# there; the helper's report goes to LOG.
dropFile() {
    "$build/tests/helpers/drag_files" "$1" >"$4" 2>&1 & local source=$!
    pids+=($source)
    dragSourceShown() { [ -n "$(xdotool search --onlyvisible --name '^drag-files$' 2>/dev/null)" ]; }
    waitFor "no drag source" 20 dragSourceShown
    local window
    window=$(xdotool search --onlyvisible --name '^drag-files$' | head -1)
    xdotool windowmove --sync "$window" 20 760; sleep 0.5
    xdotool mousemove --window "$window" 80 40; sleep 0.3
    xdotool mousedown 1; sleep 0.3
    for at in "100 700" "300 500" "500 350" "$2 $3"; do
        xdotool mousemove $at; sleep 0.2
    done
    sleep 0.5
    xdotool mouseup 1
    waitFor "the drag did not end" 10 grep -q . "$4"
    grep -q '^dropped$' "$4" || fail "the grid refused the drop: $(cat "$4")"
    # The program reads the dragged names from the source once the drop is over.
    sleep 2
    kill "$source" 2>/dev/null || true
}
