#!/usr/bin/env bash
# Tries the program as a new user would, under a virtual X server with a window manager: two lists
# prepared by tests/helpers/trial_lists, then real clicks and keys:
#   the window is on screen while the selected list loads;
#   removing every record of a value keeps that list shown (its node selected, all its rows);
#   switching between a long and a short list shows and hides the vertical bar at once;
#   maximise and restore, then a narrow window: bars and controls stay in reach;
#   a click on a local-path link opens nothing but a viewer's file, a bare file name only beeps.
# Screenshots of each step go to the folder given (default: a temporary one); look at them.
# Usage: scripts/trial-newcomer.sh [BUILD-FOLDER] [SCREENSHOT-FOLDER]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$root/build}")"
work=$(mktemp -d)
shots="${2:-$work/shots}"
mkdir -p "$shots" "$work/run"
source "$root/scripts/lib-xtrial.sh"
removeAtExit+=("$work/run")

# The lists, made offscreen before any X server runs.
printf '%%PDF-1.4\n' >"$work/manual.pdf"
cp "$build/listaro" "$work/run/listaro"
QT_QPA_PLATFORM=offscreen "$build/tests/helpers/trial_lists" "$work/run" "$work/manual.pdf" ||
    fail "the lists could not be prepared"

startX 1600x900

# What the desktop is asked to open lands in a log instead of a browser or viewer.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<OPEN
#!/bin/sh
echo "\$@" >>"$work/opened.log"
OPEN
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
(cd "$work/run" && exec ./listaro) & app=$!; pids+=($app)

waitFor "the main window did not appear" 20 mainWindowShown
win=$(mainWindow)
xdotool windowactivate --sync "$win"
sleep 1
# The client area's place on the screen and its size (xwininfo's absolute corner, which
# xdotool's geometry reports off by the frame under some window managers).
geometry() {
    local info
    info=$(xwininfo -id "$win")
    X=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    Y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
    WIDTH=$(awk '/Width:/ {print $NF}' <<<"$info")
    HEIGHT=$(awk '/Height:/ {print $NF}' <<<"$info")
}
# Clicks at (x, y) of the window's client area.
clickAt() { geometry; xdotool mousemove $((X + $1)) $((Y + $2)) sleep 0.2 click "${3:-1}" sleep 0.6; }
shot 1-started

geometry
echo "   client area at $X,$Y, ${WIDTH}x$HEIGHT"
# Places in the client area at the window's first size (1192 x 656): tree rows 18 pixels apart from
# y = 75, the toolbar's buttons along y = 22, the grid's rows 30 pixels apart from y = 82.
treeRow() { clickAt 70 $((75 + 18 * $1)); }
selectAllButton() { clickAt 367 22; }
removeButton() { clickAt 302 22; }
linkCell() { clickAt 582 $((82 + 30 * ($1 - 1))); }
question() { xdotool search --onlyvisible --name '^澄溪·表单录入台$' 2>/dev/null | head -1; }
hasQuestion() { [ -n "$(question)" ]; }
answerOk() {
    waitFor "no question was asked" 20 hasQuestion
    shot "$1"
    xdotool windowactivate --sync "$(question)" key Return
    sleep 1
}

step "in 示例表单1, select the value 平台a, select all, remove: that list stays shown"
treeRow 4
shot 2-value-selected
selectAllButton
removeButton
answerOk 3-remove-question
shot 4-after-removal

step "a click on a local file's link opens it; a bare file name opens nothing"
linkCell 1
linkCell 2
sleep 1
shot 5-after-link-clicks
opened=$(cat "$work/opened.log" 2>/dev/null || true)
echo "   the desktop was asked to open: ${opened:-nothing}"
[ "$(printf '%s' "$opened" | grep -c .)" -eq 1 ] || fail "expected exactly one opening"
case "$opened" in *manual.pdf*) ;; *) fail "the local file's link did not open it" ;; esac

step "switch lists: the vertical bar follows at once"
treeRow 0
shot 6-long-list
treeRow 2
shot 7-short-list
treeRow 0
shot 8-long-list-again

step "maximise and restore with a double click on the title bar"
geometry
titleX=$((X + WIDTH / 2)); titleY=$((Y - 10))
xdotool mousemove "$titleX" "$titleY" sleep 0.2 click --repeat 2 --delay 80 1 sleep 1.5
geometry
echo "   maximised: ${WIDTH}x$HEIGHT"
shot 9-maximised
xdotool mousemove "$titleX" $((Y - 10)) sleep 0.2 click --repeat 2 --delay 80 1 sleep 1.5
geometry
echo "   restored: ${WIDTH}x$HEIGHT"
shot 10-restored

step "narrow the window: it stops at its minimum, every control in reach"
xdotool windowsize --sync "$win" 300 200 || true
sleep 1
geometry
echo "   window is ${WIDTH}x$HEIGHT after asking for 300x200"
[ "$WIDTH" -gt 300 ] || fail "the window went narrower than its controls"
shot 11-narrow

echo "trial done; screenshots in $shots"
[ -f "$work/opened.log" ] && { echo "opened:"; cat "$work/opened.log"; }
exit 0
