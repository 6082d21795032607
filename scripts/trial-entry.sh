#!/usr/bin/env bash
# The form designer and the entry panel tried as a new user would, under a virtual X server with a
# window manager, with real clicks and typing: a form with one field of every type and a PING field
# linked to an address field; a list made from it; three records entered through the panel; one
# modified after a click on its grid row; a key value picked from the "▼" menu; a bad date refused
# and a long name cut at its length; a field moved in the designer, its PING link following; then
# a restart, after which the grid, the tree and the files must agree. Screenshots of each step are kept.
# Usage: scripts/trial-entry.sh [BUILD-FOLDER] [SCREENSHOT-FOLDER]
set -euo pipefail
export LC_ALL=C.UTF-8
source "$(dirname "$0")/lib-xtrial.sh"
trialFolders "$@"
run="$(mktemp -d)"
removeAtExit+=("$run")
cp "$build/listaro" "$run/"
startX 1280x900

windowNamed() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
designer() { windowNamed "^表单设计器"; }
panel() { windowNamed "^数据录入面板"; }
isShown() { [ -n "$(windowNamed "$1")" ]; }
# click WINDOW X Y: a left click at client coordinates of the window.
click() { xdotool mousemove --window "$1" "$2" "$3" sleep 0.3 click 1 sleep 0.7; }
# xdotool maps each Chinese character to a spare key for a moment; on a busy machine the program
# may read the key after the map went back and lose the character. Texts that are stored at once
# (the designer's names) are therefore checked in the settings file and typed again; the records
# typed into the panel are Latin.
typeText() { xdotool type --delay 100 "$1"; sleep 0.3; }
key() { xdotool key --delay 80 "$@"; sleep 0.2; }

startProgram() {
    (cd "$run" && exec ./listaro) >>"$shots/program.log" 2>&1 &
    program=$!
    pids+=($program)
    waitFor "no main window" 30 isShown "^澄溪·表单录入台 v"
    sleep 1
}

step "start in an empty folder"
startProgram

step "表单设计: a new form with one field of every type"
click "$(mainWindow)" 439 24  # the toolbar's 表单设计
waitFor "no designer" 10 isShown "^表单设计器"
D=$(designer)
ini="$run/澄溪·表单录入台.ini"
stored() { iconv -f GBK -t UTF-8 "$ini" | tr -d '\r' | grep "^2_$1=" | cut -d= -f2-; }
# typeChecked X Y TEXT CHECK...: types TEXT into the box at X Y until CHECK prints it.
typeChecked() {
    local x="$1" y="$2" text="$3" try
    shift 3
    for try in 1 2 3 4 5; do
        click "$D" "$x" "$y"
        key ctrl+a BackSpace
        typeText "$text"
        sleep 0.5
        [ "$("$@")" = "$text" ] && return 0
    done
    fail "could not type $text"
}
click "$D" 362 108  # the forms' << 新建
typeChecked 416 52 "试验表单" stored 名称
# addField NAME TYPE-ITEM [key]: the fields' << 新建, the name, Tab to the type list, Down to the item.
fieldCount=0
fieldName() { stored 字段 | awk -F'[|][|]' -v n="$1" '{ split($n, part, "|"); print part[1] }'; }
addField() {
    click "$D" 362 416
    fieldCount=$((fieldCount + 1))
    typeChecked 401 284 "$1" fieldName "$fieldCount"
    key Tab
    for ((n = 0; n < $2; n++)); do key Down; done
    if [ "${3:-}" = key ]; then click "$D" 450 324; fi
}
addField "名称" 0 key
addField "时间" 1
addField "数量" 2
addField "价格" 3
addField "有效" 4
addField "说明" 5
addField "自由" 6
addField "网站" 7 key
addField "FTP" 8
addField "QQ" 9
addField "地址" 0
addField "PING" 10
# The link list stands where the length was; its last item is 地址.
click "$D" 400 363
key End Return
shot 1-designer
fields=$(iconv -f GBK -t UTF-8 "$ini" | tr -d "\r" | grep '^2_字段=' || true)
expected="2_字段=名称|10|50|-1|真||时间|8|50|-1|假||数量|3|50|-1|假||价格|5|50|-1|假||有效|7|50|-1|假||说明|12|50|-1|假||自由|21|50|-1|假||网站|22|50|-1|真||FTP|23|50|-1|假||QQ|24|50|-1|假||地址|10|50|-1|假||PING|25|50|11|假"
[ "$fields" = "$expected" ] || fail "the form's fields are stored as: $fields"
click "$D" 520 530  # an empty spot: the designer is the active window
key alt+F4
waitFor "the designer did not close" 10 bash -c '[ -z "$(xdotool search --onlyvisible --name "^表单设计器")" ]'

step "新建列表 from the new form, then 加入记录"
click "$(mainWindow)" 36 24
waitFor "no record table" 10 test -f "$run/程序数据/试验表单.edb"
click "$(mainWindow)" 237 24
waitFor "no entry panel" 10 isShown "^数据录入面板"
P=$(panel)
# enter TEXTS...: the boxes in order (the check box takes "x" for ticked), then 录入.
enter() {
    click "$P" 100 24  # the first box
    for text in "$@"; do
        if [ "$text" = x ]; then key space; elif [ -n "$text" ]; then typeText "$text"; fi
        key Tab
    done
    click "$P" 240 374  # 录入
}
enter "server-a" "2024-5-1 10:30" "3" "12.5" "x" "first" "tomorrow" "" "http://127.0.0.1/a" \
    "u1" "p1" "127.0.0.1" "" "10001" "127.0.0.1"
enter "server-b" "2024-6-2" "5" "7.25" "" "second" "later" "local" "http://127.0.0.1/b" \
    "u2" "p2" "127.0.0.1" "me" "10002" "127.0.0.1"
enter "server-a" "" "8" "" "" "" "" "" "127.0.0.1/c" "" "" "" "" "" "127.0.0.2"
shot 2-three-records

step "a click on grid row 2 fills the panel; 修改 writes it back"
# The panel opens over the main window's middle: moved down, as a user would, to bare the rows.
xdotool windowmove "$P" 300 520
sleep 0.5
click "$(mainWindow)" 600 113
shot 3-row-2-in-panel
click "$P" 700 420  # an empty spot: the panel is the active window
click "$P" 80 86  # 数量
key ctrl+a
typeText "99"
click "$P" 600 374  # 修改

step "the ▼ of 网站 offers the sites; the first fills title and address"
click "$P" 428 236
shot 4-key-value-menu
xdotool mousemove_relative 30 12 click 1
sleep 0.5
shot 5-panel

table="$run/程序数据/试验表单.edb"
rows=$(sqlite3 "$table" "SELECT count(*) FROM records WHERE deleted = 0")
[ "$rows" = 3 ] || fail "the table holds $rows records"
# bookmark|deleted|名称|时间|数量|...: the modified record holds its new 数量.
count=$(sqlite3 "$table" "SELECT * FROM records WHERE bookmark = 2" | cut -d'|' -f5)
[ "$count" = 99 ] || fail "record 2 holds 数量 $count"

step "a date that cannot be stored turns red and 录入 refuses; a long name stops at its length"
click "$P" 700 420
click "$P" 100 24  # 名称, 50 bytes
key ctrl+a BackSpace
typeText "$(printf 'z%.0s' $(seq 60))"
click "$P" 100 56  # 时间
key ctrl+a BackSpace
typeText "2024-13-45"
xdotool mousemove --window "$P" 120 60
sleep 1.5  # the tooltip
shot 6-bad-date
click "$P" 240 374  # 录入
shot 7-refused
key Return
xdotool windowactivate --sync "$P"
sleep 0.5
rows=$(sqlite3 "$table" "SELECT count(*) FROM records WHERE deleted = 0")
[ "$rows" = 3 ] || fail "a record with a bad date was entered: $rows records"
click "$P" 100 56
key ctrl+a BackSpace
typeText "2024-12-31"
click "$P" 240 374  # 录入
waitFor "the record was not entered" 10 bash -c \
    "[ \"\$(sqlite3 '$table' 'SELECT count(*) FROM records WHERE deleted = 0')\" = 4 ]"
name=$(sqlite3 "$table" "SELECT c1 FROM records WHERE bookmark = 4")
[ "$name" = "$(printf 'z%.0s' $(seq 50))" ] || fail "the long name was stored as $name"

step "表单设计: 上移 near the end keeps PING checking 地址"
click "$(mainWindow)" 439 24
waitFor "no designer" 10 isShown "^表单设计器"
D=$(designer)
click "$D" 100 285  # the field list
key End Up          # near the end of the list
click "$D" 72 484   # 上移
shot 8-moved-field
fields=$(iconv -f GBK -t UTF-8 "$ini" | tr -d "\r" | grep '^2_字段=' | cut -d= -f2-)
# Whichever of the two moved, PING's link is the position of 地址, which is no longer 11.
linkCheck=$(echo "$fields" | awk -F'[|][|]' '{
    for (i = 1; i <= NF; i++) { split($i, p, "|"); if (p[1] == "地址") at = i; if (p[1] == "PING") link = p[4] }
    print at " " link }')
set -- $linkCheck
[ "$1" = "$2" ] && [ "$1" != 11 ] || fail "after the move the fields are stored as: $fields"
click "$D" 520 530
key alt+F4
waitFor "the designer did not close" 10 bash -c '[ -z "$(xdotool search --onlyvisible --name "^表单设计器")" ]'

step "restart: the grid, the tree and the files agree"
click "$(mainWindow)" 1000 300  # an empty spot of the grid, above the panel
key alt+F4
waitFor "the program did not end" 20 bash -c "! kill -0 $program 2>/dev/null"
startProgram
shot 9-after-restart
sqlite3 "$table" "SELECT * FROM records" >"$shots/records.txt"
iconv -f GBK -t UTF-8 "$ini" >"$shots/settings.txt"
grep -q '^试验表单=名称|10|50|-1|真|' "$shots/settings.txt" || fail "no list definition"
echo "entry trial passed; screenshots in $shots"
