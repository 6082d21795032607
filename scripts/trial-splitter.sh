#!/usr/bin/env bash
# Drags the splitter as a user would, under a virtual X server with a window manager: one slow drag
# of 80 pixels in one-pixel steps. While the button is held the panes follow the pointer and the
# settings file is not written; the release writes it once; after closing and starting again the
# splitter stands where it was dropped. Screenshots go to the folder given (default: a temporary
# one); look at them.
# Usage: scripts/trial-splitter.sh [BUILD-FOLDER] [SCREENSHOT-FOLDER]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib-xtrial.sh"
trialFolders "${1:-}" "${2:-}"
trialProgramFolder
settings="$work/澄溪·表单录入台.ini"

# Counts each replace (a rename onto its name) and each closed write of the settings file.
watchSettings() {
    python3 - "$work" "$(basename "$settings")" "$work/writes" <<'PY' &
import ctypes, os, struct, sys
folder, name, out = sys.argv[1], sys.argv[2].encode(), sys.argv[3]
libc = ctypes.CDLL("libc.so.6", use_errno=True)
fd = libc.inotify_init()
libc.inotify_add_watch(fd, folder.encode(), 0x80 | 0x8)  # IN_MOVED_TO | IN_CLOSE_WRITE
count = 0
open(out, "w").write("0")
while True:
    data = os.read(fd, 65536)
    at = 0
    while at < len(data):
        _, _, _, length = struct.unpack_from("iIII", data, at)
        if data[at + 16 : at + 16 + length].rstrip(b"\0") == name:
            count += 1
            open(out, "w").write(str(count))
        at += 16 + length
PY
    pids+=($!)
    sleep 0.5
}
writes() { cat "$work/writes"; }
geometry() {
    local info
    info=$(xwininfo -id "$(mainWindow)")
    X=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    Y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
}
startProgram() {
    (cd "$work" && exec ./listaro) & program=$!; pids+=($program)
    waitFor "the main window did not appear" 20 mainWindowShown
    xdotool windowactivate --sync "$(mainWindow)"
    sleep 1
}
storedLeft() { iconv -f GBK -t UTF-8 "$settings" | tr -d '\r' | sed -n 's/^分隔条位置=//p'; }

startX 1400x800
startProgram
shot 1-started
watchSettings

step "drag the splitter from 304 to 384, one pixel at a time"
geometry
xdotool mousemove $((X + 307)) $((Y + 300)) sleep 0.3 mousedown 1
for i in $(seq 1 80); do xdotool mousemove $((X + 307 + i)) $((Y + 300)); sleep 0.02; done
sleep 0.5
shot 2-dragging-button-held
[ "$(writes)" = 0 ] || fail "the settings were written $(writes) times while dragging"
xdotool mouseup 1
sleep 1
shot 3-dropped
[ "$(writes)" = 1 ] || fail "the drop wrote the settings $(writes) times, not once"
[ "$(storedLeft)" = 384 ] || fail "stored splitter position $(storedLeft), not 384"
echo "   one write, position 384 stored"

step "close and start again"
xdotool windowactivate --sync "$(mainWindow)" key --clearmodifiers alt+F4
waitFor "the program did not end" 20 bash -c "! kill -0 $program 2>/dev/null"
startProgram
shot 4-after-restart
echo "splitter trial passed; screenshots in $shots"
