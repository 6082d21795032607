#!/usr/bin/env bash
# Import of files nobody in this project wrote, tried as a new user would under a virtual X server:
# a CSV written by Python's csv module with line breaks, quotes and commas inside values, the same
# data as LibreOffice Calc writes it (when soffice is installed), then hostile files dropped on the
# grid: a FIFO with no writer, /dev/zero, 2,000 lines of 10,000 commas, a 3 GB sparse file. Every
# stored value is compared with the file; the summary of each import, the program's memory and its
# end within a second of alt+F4 during an import are checked. Screenshots are kept; look at them.
# Usage: scripts/trial-import-files.sh [BUILD-FOLDER] [SCREENSHOT-FOLDER]
set -euo pipefail
export LC_ALL=C.UTF-8
source "$(dirname "$0")/lib-xtrial.sh"
trialFolders "$@"
run="$(mktemp -d)"
files="$(mktemp -d)"
removeAtExit+=("$run" "$files")

# 300 pairs of texts as a translation tool keeps them: many hold line breaks, quotes and commas.
python3 - "$files/python.csv" <<'PY'
import csv, random, sys
random.seed(20261213)
words = ["淺草", "東京", "说明", "第二行", "他说\"好\"", "a, b", "it's", "C:\\dir\\", "😀", "翻译"]
with open(sys.argv[1], "w", encoding="utf-8", newline="") as out:
    w = csv.writer(out)
    w.writerow(["平台", "域名", "备注"])
    for i in range(300):
        text = " ".join(random.choice(words) for _ in range(random.randint(1, 4)))
        if i % 3 == 0:
            text += "\n" + random.choice(words)
        if i % 7 == 0:
            text += "\r\n" + random.choice(words)
        w.writerow(["p%d" % i, "host%d.example, %s" % (i, random.choice(words[:4])), text])
PY
# compareWith LIST CSV: every record of the list equals the CSV's rows, field by field by name.
compareWith() {
    python3 - "$run/程序数据/$1.edb" "$2" <<'PY'
import csv, sqlite3, sys
rows = list(csv.reader(open(sys.argv[2], encoding="utf-8-sig", newline="")))
titles, rows = rows[0], rows[1:]
db = sqlite3.connect(sys.argv[1])
db.text_factory = bytes
stored = db.execute("SELECT c1, c2, c12 FROM records WHERE deleted = 0 ORDER BY bookmark").fetchall()
decode = lambda v: v.decode("gb18030") if isinstance(v, bytes) else (v or "")
stored = [[decode(v) for v in r] for r in stored]
wanted = [[r[titles.index(t)] for t in ("平台", "域名", "备注")] for r in rows]
if stored != wanted:
    for n, (s, w) in enumerate(zip(stored, wanted)):
        if s != w:
            print("record", n + 1, "stored", s, "file", w)
            break
    print("FAIL:", len(stored), "records stored,", len(wanted), "in the file")
    sys.exit(1)
print("   all", len(stored), "records equal the file's rows")
PY
}

startX 1280x900
cp "$build/listaro" "$run/"
startProgram() {
    (cd "$run" && exec ./listaro) >>"$shots/program.log" 2>&1 & program=$!
    pids+=($program)
    waitFor "no main window" 60 mainWindowShown
    xdotool windowsize --sync "$(mainWindow)" 1200 700
    xdotool windowmove --sync "$(mainWindow)" 0 0
    sleep 1
}
click() {
    xdotool mousemove --window "$(mainWindow)" "$1" "$2"; sleep 0.3
    xdotool click 1; sleep 0.7
}
key() { xdotool key "$@"; sleep 0.3; }
countOf() { sqlite3 "$run/程序数据/$1.edb" "SELECT count(*) FROM records WHERE deleted = 0"; }
residentKb() { awk '/^VmRSS/ { print $2 }' "/proc/$program/status"; }
newListButton=(36 24)
transferButton=(640 24)
listNode=(70 75)
gridPoint=(700 300)
drop() { dropFile "$1" "${gridPoint[@]}" "$files/drag.log"; }
summary() { # summary SHOT: the message the import ends with, kept, then closed
    waitFor "no summary after the import" 60 dialogShown "^澄溪·表单录入台$"
    shot "$1"
    key Return
    sleep 0.5
}
newList() { # newList NUMBER: 新建列表, the list's table then exists as 示例表单NUMBER
    click "${newListButton[@]}"
    waitFor "no record table after 新建列表" 10 test -f "$run/程序数据/示例表单$1.edb"
}

step "start; 新建列表; the CSV from Python's csv module dropped on the grid"
startProgram
newList ""
drop "$files/python.csv"
summary 1-summary-python
[ "$(countOf 示例表单)" = 300 ] || fail "$(countOf 示例表单) records from the Python file"
shot 2-python-imported
compareWith 示例表单 "$files/python.csv"

if command -v soffice >/dev/null; then
    step "the same rows as LibreOffice Calc writes them, dropped on a new list"
    HOME=$files soffice --headless --infilter="CSV:44,34,76,1" --convert-to ods --outdir "$files/ods" \
        "$files/python.csv" >/dev/null 2>&1
    HOME=$files soffice --headless --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1" \
        --outdir "$files/calc" "$files/ods/python.ods" >/dev/null 2>&1
    cp "$files/calc/python.csv" "$files/libreoffice.csv"
    newList 1
    drop "$files/libreoffice.csv"
    summary 3-summary-libreoffice
    compareWith 示例表单1 "$files/libreoffice.csv"
else
    echo "   (soffice not installed: the LibreOffice file is left out)"
fi

step "a FIFO with no writer and /dev/zero: refused by name, the window goes on"
mkfifo "$files/fifo.csv"
drop "$files/fifo.csv"
summary 4-summary-fifo
drop /dev/zero 2>/dev/null || fail "/dev/zero could not be dragged"
summary 5-summary-dev-zero
mainWindowShown || fail "the window is gone"

step "2,000 lines of 10,000 commas (20 MB): memory stays bounded"
newList 2
python3 -c "
import sys
with open(sys.argv[1], 'w') as f:
    f.write('t\n')
    for i in range(2000): f.write('w%d' % i + ',' * 10000 + '\n')" "$files/wide.csv"
before=$(residentKb)
drop "$files/wide.csv"
peak=$before
while ! dialogShown "^澄溪·表单录入台$"; do
    now=$(residentKb); [ "$now" -gt "$peak" ] && peak=$now; sleep 0.1
done
echo "   resident before ${before} kB, highest seen during the import ${peak} kB"
[ $((peak - before)) -lt 65536 ] || fail "the import took $((peak - before)) kB more"
summary 6-summary-wide
[ "$(countOf 示例表单2)" = 2000 ] || fail "$(countOf 示例表单2) records from the wide file"

step "a 3 GB sparse file: no freeze, bounded memory, 立即停止 ends it"
truncate -s 3G "$files/sparse.csv"
before=$(residentKb)
drop "$files/sparse.csv"
sleep 2
shot 7-sparse-running
peak=$(residentKb)
click "${transferButton[@]}"  # 立即停止
summary 8-summary-sparse-stopped
echo "   resident before ${before} kB, during ${peak} kB"
[ $((peak - before)) -lt 65536 ] || fail "the sparse file took $((peak - before)) kB more"

step "alt+F4 while a big file imports: the program ends within a second"
python3 -c "
import sys
with open(sys.argv[1], 'w') as f:
    f.write('t\n')
    for i in range(3000000): f.write('row%d,v%d\n' % (i, i))" "$files/big.csv"
closeTook() { # closeTook: alt+F4, then the milliseconds until the process is gone
    local start
    start=$(date +%s%N)
    key alt+F4
    waitFor "the program did not end" 30 bash -c "! kill -0 $program 2>/dev/null"
    echo $((($(date +%s%N) - start) / 1000000))
}
# For comparison, on this machine as loaded now: the same kind of list closed while idle.
drop "$files/big.csv"
sleep 1
click "${transferButton[@]}"  # 立即停止
summary 9-summary-big-stopped
idle=$(closeTook)
startProgram
drop "$files/big.csv"
sleep 1
shot 10-big-running
took=$(closeTook)
echo "   ended ${took} ms after alt+F4 during the import; ${idle} ms after alt+F4 when idle" \
    "(load average $(cut -d' ' -f1-3 /proc/loadavg))"
[ "$took" -lt 1000 ] || fail "the program took ${took} ms to end"
echo "import-files trial passed; screenshots in $shots"
