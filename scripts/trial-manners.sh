#!/usr/bin/env bash
# The program's manners tried as a new user would, under a virtual X server of 1280x800 with a
# window manager: the designer and the entry panel open whole over the main window and stay above
# it when a grid row is clicked; the grid's keys; the import dialog in Chinese; 停止PING against a
# server on 127.0.0.1 that never answers. Screenshots of each step are kept; run it inside
# loopback-only.
# Usage: scripts/trial-manners.sh [BUILD-FOLDER] [SCREENSHOT-FOLDER]
set -euo pipefail
export LC_ALL=C.UTF-8
source "$(dirname "$0")/lib-xtrial.sh"
trialFolders "$@"
trialProgramFolder
run="$work"

# A server that accepts every connection and never says a word.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 - "$port" <<'EOF' >/dev/null 2>&1 & pids+=($!)
import socket, sys, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(64)
held = []
while True:
    c, _ = s.accept(); held.append(c)
EOF

startX 1280x800
windowNamed() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
designer() { windowNamed "^表单设计器"; }
panel() { windowNamed "^数据录入面板"; }
isShown() { [ -n "$(windowNamed "$1")" ]; }
click() { xdotool mousemove --window "$1" "$2" "$3" sleep 0.3 click 1 sleep 0.7; }
key() { xdotool key --delay 80 "$@"; sleep 0.3; }
# The window's frame as X Y W H on the screen, from the window manager's own frame.
frameOf() {
    local id="$1" frame
    frame=$(xwininfo -id "$id" -frame 2>/dev/null | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}')
    echo "$frame"
}
wholeOnScreen() {
    read -r x y w h <<<"$(frameOf "$1")"
    echo "   $2 frame: $x,$y ${w}x$h"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 800 ] ||
        fail "$2 is not wholly on the 1280x800 screen"
}
# True when window $1 lies above window $2 in the window manager's stacking order.
above() {
    local order
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | cut -d'#' -f2)
    local a b i=0
    for w in $order; do
        [ $((w)) -eq $(($1)) ] && a=$i
        [ $((w)) -eq $(($2)) ] && b=$i
        i=$((i + 1))
    done
    [ -n "${a:-}" ] && [ -n "${b:-}" ] && [ "$a" -gt "$b" ]
}
startProgram() {
    (cd "$run" && exec ./listaro) >>"$shots/program.log" 2>&1 &
    program=$!
    pids+=($program)
    waitFor "no main window" 30 mainWindowShown
    sleep 1
}
stopProgram() {
    xdotool windowactivate --sync "$(mainWindow)" key --clearmodifiers alt+F4
    waitFor "the program did not end" 20 bash -c "! kill -0 $program 2>/dev/null"
}

step "a list of the sample form with 40 records whose IP points at the silent server"
startProgram
click "$(mainWindow)" 36 24  # 新建列表
table="$run/程序数据/示例表单.edb"
waitFor "no record table after 新建列表" 10 test -f "$table"
stopProgram
{
    echo "BEGIN;"
    for i in $(seq 1 40); do
        echo "INSERT INTO records(c1, c2, c3) VALUES('p$((i % 3))', 'web$i.example', '127.0.0.1:$port/$i');"
    done
    echo "COMMIT;"
} | sqlite3 "$table"
startProgram
M=$(mainWindow)
xdotool windowmove --sync "$M" 200 150
sleep 1
shot 1-list

step "加入记录 and 表单设计 near the bottom right corner of the screen: both open whole"
click "$M" 237 24  # 加入记录
waitFor "no entry panel" 10 isShown "^数据录入面板"
wholeOnScreen "$(panel)" "the entry panel"
click "$M" 439 24  # 表单设计
waitFor "no designer" 10 isShown "^表单设计器"
wholeOnScreen "$(designer)" "the designer"
shot 2-designer-and-panel
key Escape
waitFor "Esc did not close the designer" 5 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '^表单设计器' 2>/dev/null)\" ]"

step "a click on a grid row below the panel: the panel stays in front and takes the record"
click "$M" 350 600
sleep 1
above "$(panel)" "$M" || fail "the panel fell behind the main window"
shot 3-row-clicked-panel-in-front
xdotool windowactivate --sync "$(panel)"
key Escape
waitFor "Esc did not close the panel" 5 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '^数据录入面板' 2>/dev/null)\" ]"

step "the grid's keys: a click on row 2, Down three times, Shift+Down twice, then End, Home, Shift+F10"
click "$M" 450 110
key Down Down Down
key shift+Down shift+Down
shot 4-keys-selection
key End
shot 5-keys-end
key Home
key shift+F10
shot 6-cell-menu
key Escape

step "导入导出 answered 是 with the Y key: the import dialog in Chinese"
click "$M" 637 24  # 导入导出
sleep 1.5
shot 7-question-with-keys
key y
sleep 2
shot 8-import-dialog
key Escape
sleep 1

step "开始PING against the silent server, then 停止PING"
click "$M" 507 24
sleep 1.5
key Return
sleep 2
shot 9-ping-running
xdotool mousemove --window "$M" 507 24 click 1
start=$(date +%s%N)
for _ in $(seq 100); do
    ss -tn state established "( dport = :$port )" 2>/dev/null | grep -q "127.0.0.1:$port" || break
    sleep 0.02
done
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
echo "   the connections to the silent server were gone ${elapsed} ms after the click"
shot 10-stopped-at-once
[ "$elapsed" -lt 1000 ] || fail "停止PING took ${elapsed} ms"
sleep 1
shot 11-stopped
stopProgram
echo "manners trial passed; screenshots in $shots"
