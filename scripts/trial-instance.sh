#!/usr/bin/env bash
# One process per data folder, tried under a virtual X server with a window manager: the program is
# started in a folder, minimised, then started again through a hard link and through a copy in the
# same folder (each must end at once and bring the first window back to the front); a copy in
# another folder runs beside it; and a start while another process holds that folder's settings
# lock says it runs read-only. Screenshots of each step are kept.
# Usage: scripts/trial-instance.sh [BUILD-FOLDER] [SCREENSHOT-FOLDER]
set -euo pipefail
export LC_ALL=C.UTF-8
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib-xtrial.sh"
trialFolders "$@"
work="$(mktemp -d)"
removeAtExit+=("$work")
mkdir -p "$work/run" "$work/other" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
cp "$build/listaro" "$work/run/"
ln "$work/run/listaro" "$work/run/linked"
cp "$build/listaro" "$work/run/copied"
cp "$build/listaro" "$work/other/"
startX 1280x900

mainWindows() { xdotool search --onlyvisible --name "^$programTitle" 2>/dev/null || true; }
windowCount() { mainWindows | grep -c . || true; }
hasWindows() { [ "$(windowCount)" -ge "$1" ]; }
isActive() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

step "first start in the folder, then minimised"
(cd "$work/run" && exec ./listaro) >>"$shots/program.log" 2>&1 &
first=$!
pids+=($first)
waitFor "no main window" 30 hasWindows 1
sleep 1
W=$(mainWindows | head -1)
xdotool windowminimize "$W"
sleep 1
hidden() { [ "$(windowCount)" -eq 0 ]; }
waitFor "the window was not minimised" 10 hidden
shot 1-minimised

for second in linked copied; do
    step "a start through '$second' in the same folder"
    (cd "$work/run" && exec "./$second") >>"$shots/program.log" 2>&1 &
    pid=$!
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && fail "the start through '$second' is still running"
    wait "$pid" || fail "the start through '$second' ended with code $?"
    waitFor "the first window did not come back" 10 hasWindows 1
    [ "$(windowCount)" -eq 1 ] || fail "more than one main window after '$second'"
    waitFor "the first window is not the active one" 10 isActive "$W"
    kill -0 "$first" || fail "the first process ended"
    shot "2-after-$second"
    xdotool windowminimize "$W"
    waitFor "the window was not minimised" 10 hidden
done
xdotool windowactivate "$W"

step "a copy in another folder runs beside it"
(cd "$work/other" && exec ./listaro) >>"$shots/program.log" 2>&1 &
beside=$!
pids+=($beside)
waitFor "no second main window" 30 hasWindows 2
shot 3-beside
kill "$beside"
wait "$beside" 2>/dev/null || true

step "a start while another process holds the other folder's settings says it is read-only"
lock="$work/other/.澄溪·表单录入台.ini.lock"
flock "$lock" sleep 600 & pids+=($!)
sleep 0.5
(cd "$work/other" && exec ./listaro) >>"$shots/program.log" 2>&1 &
pids+=($!)
warning() { xdotool search --onlyvisible --name "^澄溪·表单录入台$" >/dev/null 2>&1; }
waitFor "no read-only warning" 30 warning
shot 4-read-only-warning
echo "screenshots in $shots"
