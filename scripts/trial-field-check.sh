#!/usr/bin/env bash
# 开始PING tried for real under a virtual X server with a window manager: a list of the sample form
# whose IP cells point at local test servers on 127.0.0.1 only (fast, slow, refusing, redirecting),
# 开始PING, 停止PING half-way, 开始PING again, then a restart; screenshots of each step are kept
# and the stored PING texts are printed.
# Usage: scripts/trial-field-check.sh [BUILD-FOLDER] [SCREENSHOT-FOLDER]
set -euo pipefail
source "$(dirname "$0")/lib-xtrial.sh"
trialFolders "$@"
run="$(mktemp -d)"
removeAtExit+=("$run")

# The test servers: one port answering by path, and one port nobody listens on.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
refused=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 - "$port" <<'EOF' >/dev/null 2>&1 & pids+=($!)
import http.server, sys, time
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/slow"):
            time.sleep(3)
        if self.path.startswith("/redirect"):
            self.send_response(302); self.send_header("Location", "/fast")
        else:
            self.send_response(200)
        self.send_header("Content-Length", "2"); self.end_headers(); self.wfile.write(b"ok")
    def log_message(self, *args):
        pass
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler).serve_forever()
EOF

startX 1280x800

cp "$build/listaro" "$run/listaro"
startProgram() {
    "$run/listaro" >/dev/null 2>&1 & program=$!
    pids+=($program)
    waitFor "no main window" 60 mainWindowShown
    xdotool windowsize --sync "$(mainWindow)" 1200 700
    sleep 1.5
}
stopProgram() {
    xdotool windowactivate --sync "$(mainWindow)" key --clearmodifiers alt+F4
    waitFor "the program did not end" 20 bash -c "! kill -0 $program 2>/dev/null"
}
clickAt() { xdotool mousemove --window "$(mainWindow)" "$1" "$2" sleep 0.2 click 1 sleep 0.5; }
confirm() { sleep 1; xdotool key --clearmodifiers Return; }
# Client coordinates of toolbar buttons, as laid out in a 1200-pixel window.
newListButton=(36 24)
pingButton=(507 24)

step "a list of the sample form, then its records written straight into its table"
startProgram
clickAt "${newListButton[@]}"
table="$run/程序数据/示例表单.edb"
waitFor "no record table after 新建列表" 10 test -f "$table"
stopProgram
addresses=("/fast/1" "/slow/2" "/redirect/3" "refused" "/slow/5" "/slow/6" "/slow/7" "/fast/8"
           "/slow/9" "/slow/10" "/slow/11" "/slow/12" "/fast/13" "/slow/14")
{
    echo "BEGIN;"
    for i in "${!addresses[@]}"; do
        a="${addresses[$i]}"
        if [ "$a" = refused ]; then ip="127.0.0.1:$refused/"; else ip="127.0.0.1:$port$a"; fi
        echo "INSERT INTO records(c1, c2, c3) VALUES('p$((i % 3))', 'row$((i + 1))', '$ip');"
    done
    echo "COMMIT;"
} | sqlite3 "$table"
sqlite3 "$table" "SELECT c3 FROM records" | grep -qv '^127\.0\.0\.1:' && fail "not loopback"

startProgram
shot 1-list-shown

step "开始PING, then 停止PING while the slow rows wait"
clickAt "${pingButton[@]}"
confirm
sleep 1
shot 2-running
clickAt "${pingButton[@]}"
sleep 4
shot 3-stopped-half-way
sqlite3 "$table" "SELECT c2, c11 FROM records" | iconv -f GBK -t UTF-8

step "开始PING again, to its end"
clickAt "${pingButton[@]}"
confirm
sleep 12
shot 4-second-run-done

step "restart: the PING column comes back from the table"
stopProgram
startProgram
shot 5-after-restart
results=$(sqlite3 "$table" "SELECT c2, c11 FROM records" | iconv -f GBK -t UTF-8)
echo "$results"
[ "$(grep -c '状态码' <<<"$results")" -eq ${#addresses[@]} ] || fail "a row has no result"
grep -q 'row3|.*状态码:302' <<<"$results" || fail "the redirect was followed"
grep -q 'row4|.*状态码:0' <<<"$results" || fail "the refused port did not give 0"
grep -q 'row2|.*秒(状态码:200)' <<<"$results" || fail "the slow row did not take seconds"
echo "field-check trial passed; screenshots in $shots"
