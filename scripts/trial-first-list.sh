#!/usr/bin/env bash
# A newcomer's first minutes, tried for real: `make run` in a checkout, under a virtual X server
# with a window manager and a tray, then real clicks and typing: 新建列表 makes the first list from
# the sample form, 加入记录 opens the entry panel, records are typed in and entered with 录入, and
# 表单设计 opens the designer. Screenshots of each step are kept; the files the program wrote are
# checked.
# Usage: scripts/trial-first-list.sh [CHECKOUT] [SCREENSHOT-FOLDER]
#   CHECKOUT defaults to this one; its dist/ must not hold lists yet (a fresh clone's does not).
set -euo pipefail
checkout="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
shots="$(mkdir -p "${2:-$(mktemp -d)}" && cd "${2:-.}" && pwd)"
[ -e "$checkout/dist/程序数据" ] && { echo "$checkout/dist already holds lists" >&2; exit 1; }
source "$(dirname "$0")/lib-xtrial.sh"
startX 1280x800
startTray

step "make run (the log is in $shots/make-run.log)"
start=$(date +%s)
(cd "$checkout" && exec make run) >"$shots/make-run.log" 2>&1 & pids+=($!)
waitFor "no window after make run" 3600 mainWindowShown
echo "   window shown $(($(date +%s) - start)) s after make run began"
sleep 2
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

step "加入记录 opens the entry panel; three records typed in and entered"
clickAt 237 24
panelWindow() { xdotool search --onlyvisible --name "^数据录入面板" 2>/dev/null | head -1; }
panelShown() { [ -n "$(panelWindow)" ]; }
waitFor "加入记录 opened no panel" 10 panelShown
sleep 2
panel=$(panelWindow)
xdotool windowmove "$panel" 0 0
sleep 1
# One xdotool call per action, with pauses: on a busy machine a chained click and typing lose keys.
typeInto() { # typeInto X Y TEXT: a click on the box at client X,Y of the panel, then the text
    xdotool mousemove --window "$panel" "$1" "$2"; sleep 0.5
    xdotool click 1; sleep 1
    xdotool key ctrl+a; sleep 0.3
    xdotool type --delay 200 "$3"; sleep 1
}
enterRecord() { # 平台, 域名, IP, 备注
    typeInto 165 25 "$1"; typeInto 255 55 "$2"; typeInto 255 85 "$3"; typeInto 430 325 "$4"
    xdotool mousemove --window "$panel" 250 373; sleep 0.5
    xdotool click 1; sleep 2
}
enterRecord "京东" "www.jd.com" "127.0.0.1" "自营商城"
enterRecord "京东" "www.jd.hk" "127.0.0.3" "国际站"
enterRecord "淘宝" "www.tmall.com" "127.0.0.5" "天猫"
xdotool windowmove "$panel" 480 300
sleep 1
shot 3-records-entered
stored=$(sqlite3 "$data/示例表单.edb" "SELECT count(*) FROM records WHERE deleted = 0")
[ "$stored" = 3 ] || fail "the list holds $stored records, not 3"
domains=$(sqlite3 "$data/示例表单.edb" "SELECT c2 FROM records ORDER BY bookmark" | tr '\n' ' ')
[ "$domains" = "www.jd.com www.jd.hk www.tmall.com " ] || fail "stored domains: $domains"
xdotool windowactivate --sync "$panel"; sleep 0.3; xdotool key alt+F4; sleep 1

step "表单设计 opens the form designer"
clickAt 440 24
designerShown() { [ -n "$(xdotool search --onlyvisible --name "^表单设计器" 2>/dev/null)" ]; }
waitFor "表单设计 opened no designer" 10 designerShown
sleep 1
shot 4-form-designer
echo "first-list trial passed; screenshots in $shots"
