#!/usr/bin/env bash
# Tries the tray icon for real: a virtual X server with a window manager (openbox) and a system tray
# (trayer), the program started in an empty folder, then real clicks on its tray icon:
#   left click hides the window, a second one shows it again;
#   a minimised window hidden by a left click comes back restored by the next one;
#   right click asks the exit question; Cancel keeps the program, OK ends it with exit code 0.
# Usage: scripts/trial-tray.sh [PROGRAM] [SCREENSHOT-FOLDER]   (defaults: build/listaro, a temporary one)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:-$root/build/listaro}")"
work=$(mktemp -d)
shots="${2:-$work/shots}"
mkdir -p "$shots" "$work/run"
source "$root/scripts/lib-xtrial.sh"
removeAtExit+=("$work/run")
startX 1280x800
startTray

cp "$program" "$work/run/listaro"
(cd "$work/run" && exec ./listaro) & app=$!; pids+=($app)

# The main window, shown or not.
anyMainWindow() { xdotool search --name "^$programTitle" 2>/dev/null | head -1; }
# Hidden: withdrawn, so neither shown nor minimised (a minimised window is unmapped as well).
isHidden() { ! mainWindowShown && ! isMinimised && kill -0 "$app" 2>/dev/null; }
isMinimised() { xprop -id "$(anyMainWindow)" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
isNormal() { xprop -id "$(anyMainWindow)" WM_STATE 2>/dev/null | grep -q 'window state: Normal'; }

waitFor "the main window did not appear" 20 mainWindowShown
sleep 1
# The icon is the small window the tray embeds, named after the program: its centre is where a user
# clicks.
xdotool search --class trayer >/dev/null || fail "no tray is running"
iconAt() {
    local found
    found=$(xwininfo -root -tree | awk '/"listaro": \("listaro" "listaro"\)/ {
        split($(NF - 1), size, /[x+]/); split($NF, at, /\+/)
        if (size[1] < 64) { print at[2] + int(size[1] / 2), at[3] + int(size[2] / 2); exit }
    }')
    [ -n "$found" ] || return 1
    read -r iconX iconY <<<"$found"
}
waitFor "the program put no icon into the tray" 20 iconAt
# A pause after each click, as a user makes: two quick clicks are a double click.
clickIcon() { xdotool mousemove "$iconX" "$iconY" sleep 0.2 click "$1" sleep 0.8; }
shot 1-started

step "left click hides the window"
clickIcon 1
waitFor "the window is still shown after a left click on the icon" 20 isHidden
shot 2-hidden

step "a second left click shows it again"
clickIcon 1
waitFor "the window did not come back after a second left click" 20 mainWindowShown
shot 3-shown-again

step "a minimised window, hidden and shown from the icon, comes back restored"
xdotool windowminimize "$(anyMainWindow)"
waitFor "the window manager did not minimise the window" 20 isMinimised
clickIcon 1
waitFor "a left click did not hide the minimised window" 20 isHidden
clickIcon 1
waitFor "the minimised window did not come back" 20 mainWindowShown
waitFor "the window came back minimised" 20 isNormal
eval "$(xdotool getwindowgeometry --shell "$(anyMainWindow)")"
echo "   window back at $X,$Y size ${WIDTH}x$HEIGHT on a 1280x800 screen"
shot 4-restored

question="确定要退出本软件《澄溪·表单录入台》吗？"
questionBox() { xdotool search --onlyvisible --name '^澄溪·表单录入台$' 2>/dev/null | head -1; }
hasQuestion() { [ -n "$(questionBox)" ]; }
noQuestion() { [ -z "$(questionBox)" ]; }

step "right click asks the exit question; Cancel keeps the program"
clickIcon 3
waitFor "a right click did not ask the exit question" 20 hasQuestion
shot 5-exit-question
xdotool windowactivate --sync "$(questionBox)" key Escape
waitFor "the question did not go away on Cancel" 20 noQuestion
sleep 1
kill -0 "$app" 2>/dev/null || fail "the program ended although the question was cancelled"
mainWindowShown || fail "the window is gone after the question was cancelled"

step "right click and OK end the program with exit code 0"
clickIcon 3
waitFor "a right click did not ask the exit question" 20 hasQuestion
xdotool windowactivate --sync "$(questionBox)" key Return
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the program still runs after OK"
code=0; wait "$app" || code=$?
[ "$code" -eq 0 ] || fail "the program ended with exit code $code"
[ -s "$work/run/澄溪·表单录入台.ini" ] || fail "no settings file was written"
iconv -f GBK -t UTF-8 "$work/run/澄溪·表单录入台.ini" | grep -qF '[主界面]' ||
    fail "the window's state was not saved on exit"
echo "tray trial passed; screenshots in $shots (question text: $question)"
