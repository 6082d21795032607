#!/usr/bin/env bash
# Import, find and export tried as a new user would, under a virtual X server with a window manager
# and real pointer and keys: a GBK and a UTF-8 CSV file dragged onto the grid (a real XDND drop from
# tests/helpers/drag_files, a small window that drags files as a file manager does); a record found
# in the records and a value found in the tree through the find bar; the list exported through
# 导入导出 to .csv and to .txt, both files printed; the .csv export imported into a second list,
# whose stored records must equal the first list's. Screenshots of each step are kept; look at them.
# Usage: scripts/trial-transfer.sh [BUILD-FOLDER] [SCREENSHOT-FOLDER]
set -euo pipefail
export LC_ALL=C.UTF-8
source "$(dirname "$0")/lib-xtrial.sh"
trialFolders "$@"
run="$(mktemp -d)"
files="$(mktemp -d)"
removeAtExit+=("$run" "$files")

# The files a user brings: one from a Windows program (GBK, CR LF, quoted), one from a Linux one
# (UTF-8, LF, bare). The title line is skipped on import.
title="平台,域名,IP,FTP,域名续费商,服务器续费商,域名到期,服务器到期,账号,密码,PING,备注"
printf '%s\r\n"东方","east.example","127.0.0.1","","","","","","","","","淺草 東京"\r\n"西湖","lake.example","127.0.0.2","","","","","","","","","第二行"\r\n' \
    "$title" | iconv -f UTF-8 -t GBK >"$files/windows.csv"
printf '%s\n上海,shanghai.example,127.0.0.3,,,,,,,,,UTF-8 行\nAliyun,aliyun.example,127.0.0.4,,,,,,,,,最后\n' \
    "$title" >"$files/linux.csv"

startX 1280x900
cp "$build/listaro" "$run/"
startProgram() {
    (cd "$run" && exec ./listaro) >>"$shots/program.log" 2>&1 & program=$!
    pids+=($program)
    waitFor "no main window" 60 mainWindowShown
    # The window in the top left corner, the room below it for the drag source.
    xdotool windowsize --sync "$(mainWindow)" 1200 700
    xdotool windowmove --sync "$(mainWindow)" 0 0
    sleep 1
}
# One xdotool call per action, with pauses: on a busy machine chained actions lose clicks and keys.
click() { # click X Y: a left click at client coordinates of the main window
    xdotool mousemove --window "$(mainWindow)" "$1" "$2"; sleep 0.3
    xdotool click 1; sleep 0.7
}
typeText() { xdotool type --delay 100 "$1"; sleep 0.3; }
key() { xdotool key "$@"; sleep 0.3; }
records() { # records LIST COLUMNS: the stored records, in the order they were added, as UTF-8
    sqlite3 "$run/程序数据/$1.edb" "SELECT $2 FROM records WHERE deleted = 0 ORDER BY bookmark" |
        iconv -f GBK -t UTF-8
}
countIs() { [ "$(sqlite3 "$run/程序数据/$1.edb" "SELECT count(*) FROM records WHERE deleted = 0")" = "$2" ]; }
# Client coordinates, as laid out in a 1200 x 700 window.
newListButton=(36 24)
findRecordsButton=(166 24)
transferButton=(640 24)
findTextBox=(580 62)
searchTreeBox=(749 62)
findButton=(890 62)
listNode=(70 75)
gridPoint=(700 300)

step "start in an empty folder; 新建列表 makes a list of the sample form"
startProgram
click "${newListButton[@]}"
waitFor "no record table after 新建列表" 10 test -f "$run/程序数据/示例表单.edb"

drop() { dropFile "$1" "${gridPoint[@]}" "$files/drag.log"; }
# dismissSummary SHOT: the message an import ends with, kept as a screenshot, then closed.
dismissSummary() {
    waitFor "no summary after the import" 20 dialogShown "^澄溪·表单录入台$"
    shot "$1"
    key Return
}
# selectedRows SHOT: the numbers of the rows shown selected in the screenshot, read from the colour
# of the empty FTP column in each of the first four rows (the find bar shown above them).
selectedRows() {
    local row rows=""
    for row in 1 2 3 4; do
        [ "$(convert "$shots/$1.png" -format "%[pixel:p{620,$((93 + row * 30))}]" info:)" = \
            "srgb(255,255,255)" ] || rows="$rows$row"
    done
    echo "$rows"
}
step "a GBK file from a Windows program dropped on the grid"
drop "$files/windows.csv"
dismissSummary 0-summary-windows
waitFor "the GBK file's records did not arrive" 20 countIs 示例表单 2
step "a UTF-8 file from a Linux program dropped on the grid"
drop "$files/linux.csv"
dismissSummary 0-summary-linux
waitFor "the UTF-8 file's records did not arrive" 20 countIs 示例表单 4
shot 1-two-files-dropped
[ "$(records 示例表单 "c1 || '|' || c2 || '|' || c12")" = "东方|east.example|淺草 東京
西湖|lake.example|第二行
上海|shanghai.example|UTF-8 行
Aliyun|aliyun.example|最后" ] || fail "stored records: $(records 示例表单 "c1, c2, c12")"

step "查找记录 shows the find bar; 查找 finds a domain typed in capitals"
click "${findRecordsButton[@]}"
click "${findTextBox[@]}"
typeText "SHANGHAI"
click "${findButton[@]}"
shot 2-found-shanghai
[ "$(selectedRows 2-found-shanghai)" = 3 ] || fail "查找 selected rows $(selectedRows 2-found-shanghai)"
step "查找 again with an address: the search goes on below, then from the top"
click "${findTextBox[@]}"
key ctrl+a
typeText "127.0.0.2"
click "${findButton[@]}"
shot 3-found-from-the-top
[ "$(selectedRows 3-found-from-the-top)" = 2 ] || fail "查找 selected rows $(selectedRows 3-found-from-the-top)"
step "a text found nowhere: the button says 找不到！ for a second"
click "${findTextBox[@]}"
key ctrl+a
typeText "nowhere"
xdotool mousemove --window "$(mainWindow)" "${findButton[@]}"; sleep 0.3
xdotool click 1
shot 4-not-found
[ "$(selectedRows 4-not-found)" = 2 ] || fail "a search without a match changed the selection"
sleep 1

step "查树 ticked: 查找 selects the value node, whose record the grid then shows alone"
click "${searchTreeBox[@]}"
click "${findTextBox[@]}"
key ctrl+a
typeText "ALIYUN"
click "${findButton[@]}"
shot 5-found-in-the-tree

# export NAME BUTTON-KEYS: 导入导出, No, the name typed into the save dialog, the closing message.
answerQuestion() { # answerQuestion TABS: the question box's buttons are 是, 否, 取消; 是 has the focus
    waitFor "no question box" 10 dialogShown "^澄溪·表单录入台$"
    sleep 0.5
    for ((n = 0; n < $1; n++)); do key Tab; done
    key space
}
typeFileName() { # in the file dialog, whose name box has the focus
    waitFor "no file dialog" 10 dialogShown "$1"
    sleep 1
    key ctrl+a
    typeText "$2"
    shot "$3"
    key Return
}
exportTo() {
    click "${transferButton[@]}"
    answerQuestion 1
    typeFileName "^导出$" "$1" "$2"
    waitFor "no closing message" 10 dialogShown "^澄溪·表单录入台$"
    shot "$3"
    key Return
    test -f "$1" || fail "no file at $1"
}
step "the whole list shown again, then 导入导出 → 否: exported to .csv and to .txt"
click "${searchTreeBox[@]}"
click "${listNode[@]}"
exportTo "$files/export.csv" 6-save-dialog 7-exported
exportTo "$files/export.txt" 8-save-dialog-txt 9-exported-txt
# show FILE: the GBK file as UTF-8, each CR shown as <CR>, kept beside the screenshots.
show() { iconv -f GBK -t UTF-8 "$1" | sed 's/\r$/<CR>/' | tee "$shots/$(basename "$1").txt" | sed 's/^/      /'; }
echo "   export.csv (GBK, shown as UTF-8):"
show "$files/export.csv"
echo "   export.txt:"
show "$files/export.txt"
grep -qx '"东方","east.example","127.0.0.1",.*,"淺草 東京"<CR>' "$shots/export.csv.txt" ||
    fail "the .csv export does not hold the first record quoted with CR LF"
grep -qx 'Aliyun,aliyun.example,127.0.0.4,.*,最后<CR>' "$shots/export.txt.txt" ||
    fail "the .txt export does not hold the last record bare with CR LF"

step "新建列表 again; 导入导出 → 是 takes the .csv export into the new list"
click "${newListButton[@]}"
waitFor "no second record table" 10 test -f "$run/程序数据/示例表单1.edb"
click "${transferButton[@]}"
answerQuestion 0
typeFileName "." "$files/export.csv" 10-open-dialog
dismissSummary 10-summary-export
waitFor "the export did not come back" 20 countIs 示例表单1 4
sleep 1
shot 11-imported-into-the-second-list
all="c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12"
[ "$(records 示例表单1 "$all")" = "$(records 示例表单 "$all")" ] ||
    fail "the second list differs: $(records 示例表单1 "$all")"

step "close"
key alt+F4
waitFor "the program did not end" 20 bash -c "! kill -0 $program 2>/dev/null"
echo "transfer trial passed; screenshots in $shots"
