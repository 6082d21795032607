#!/usr/bin/env bash
# A newcomer's first minutes, tried for real: `make run` in a checkout, under a virtual X server
# with a window manager and a tray, then real clicks: 新建列表 makes the first list from the sample
# form. Screenshots of each step are kept; the files the program wrote are checked.
# Usage: scripts/trial-first-list.sh [CHECKOUT] [SCREENSHOT-FOLDER]
#   CHECKOUT defaults to this one; its dist/ must not hold lists yet (a fresh clone's does not).
set -euo pipefail
checkout="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
shots="$(mkdir -p "${2:-$(mktemp -d)}" && cd "${2:-.}" && pwd)"
[ -e "$checkout/dist/程序数据" ] && { echo "$checkout/dist already holds lists" >&2; exit 1; }
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "-- $*"; }
waitFor() { # waitFor DESCRIPTION SECONDS COMMAND...
    local what="$1" seconds="$2"; shift 2
    for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
    fail "$what"
}

display=91
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
export DISPLAY=":$display"
Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
xServerUp() { xdpyinfo >/dev/null 2>&1; }
waitFor "the X server did not start" 10 xServerUp
openbox >/dev/null 2>&1 & pids+=($!)
trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 32 \
    --SetDockType true --transparent false --tint 0x404040 >/dev/null 2>&1 & pids+=($!)

step "make run (the log is in $shots/make-run.log)"
start=$(date +%s)
(cd "$checkout" && exec make run) >"$shots/make-run.log" 2>&1 & pids+=($!)
title="澄溪·表单录入台 v"
mainWindow() { xdotool search --onlyvisible --name "^$title" 2>/dev/null | head -1; }
shown() { [ -n "$(mainWindow)" ]; }
waitFor "no window after make run" 3600 shown
echo "   window shown $(($(date +%s) - start)) s after make run began"
sleep 2
shot() { import -window root "$shots/$1.png"; echo "   screenshot $shots/$1.png"; }
shot 1-first-start

# Client coordinates of the toolbar's buttons, as laid out: 新建列表 is the first.
clickAt() { xdotool mousemove --window "$(mainWindow)" "$1" "$2" sleep 0.2 click 1 sleep 1; }
step "新建列表 makes the first list from the sample form"
clickAt 36 24
data="$checkout/dist/程序数据"
waitFor "no record table after 新建列表" 10 test -f "$data/示例表单.edb"
ini="$checkout/dist/澄溪·表单录入台.ini"
iconv -f GBK -t UTF-8 "$ini" | grep -q '^示例表单=' || fail "the list's definition is not in the settings file"
shot 2-first-list
echo "first-list trial passed; screenshots in $shots"
