#!/usr/bin/env bash
# A hostile program folder, tried under a virtual X server with a window manager: a list whose
# table is a link (selecting it must refuse with a message), a dangling link planted at the new
# list's file name (新建列表 must refuse it with a message and make nothing where it points), the modes of
# what the program wrote under umask 022, and a second start meeting a socket that never answers
# while the settings stay locked (a window with a message, read-only, instead of a silent end).
# Screenshots of each step are kept.
# Usage: scripts/trial-hostile-folder.sh [BUILD-FOLDER] [SCREENSHOT-FOLDER]
set -euo pipefail
export LC_ALL=C.UTF-8
umask 022
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib-xtrial.sh"
trialFolders "$@"
trialProgramFolder
outside="$(mktemp -d)"
removeAtExit+=("$outside")
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
data="$work/程序数据"
mkdir -p "$data"
ln -s "$outside/made-through-the-link.edb" "$data/示例表单.edb"
printf 'not a list' >"$outside/elsewhere.edb"
ln -s "$outside/elsewhere.edb" "$data/链接.edb"
startX 1280x800

messageBox() { xdotool search --onlyvisible --class listaro 2>/dev/null | grep -v "^$(mainWindow)\$" | head -1; }
messageShown() { [ -n "$(messageBox)" ]; }
answerMessage() { xdotool windowfocus "$(messageBox)"; sleep 0.3; xdotool key Return; }
modeOf() { stat -c %a "$1"; }

step "the program starts; the list it selects first, 链接, has a link for its table and is refused"
(cd "$work" && exec ./listaro) >>"$shots/program.log" 2>&1 & first=$!
pids+=($first)
waitFor "no main window" 30 mainWindowShown
waitFor "selecting the linked list showed no message" 20 messageShown
shot 1-linked-list-refused
[ "$(cat "$outside/elsewhere.edb")" = "not a list" ] || fail "the file behind the link changed"
answerMessage
sleep 1

step "新建列表 refuses the link with a message and makes nothing where it points"
xdotool mousemove --window "$(mainWindow)" 36 24 sleep 0.2 click 1
waitFor "新建列表 showed no message" 10 messageShown
shot 2-link-refused
[ ! -e "$outside/made-through-the-link.edb" ] || fail "the table was made where the link points"
[ -L "$data/示例表单.edb" ] || fail "the link is gone"
answerMessage
sleep 1

step "the folder and the files written are private under umask 022"
for folder in "$work" "$data"; do
    [ "$(modeOf "$folder")" = 700 ] || fail "$folder has mode $(modeOf "$folder")"
done
for file in "$work/澄溪·表单录入台.ini" "$work/.澄溪·表单录入台.ini.lock"; do
    [ "$(modeOf "$file")" = 600 ] || fail "$file has mode $(modeOf "$file")"
done
echo "   folders 700, settings and lock 600"
kill "$first"; wait "$first" 2>/dev/null || true

step "a second start meets a socket that never answers while the settings stay locked"
socket="$XDG_RUNTIME_DIR/listaro-$(printf %s "$(realpath "$work")" | sha256sum | cut -c1-32)"
[ -S "$socket" ] || fail "the first start left no socket at $socket"
rm -f "$socket"  # the killed first start's
python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(4); time.sleep(600)' "$socket" &
pids+=($!)
flock "$work/.澄溪·表单录入台.ini.lock" sleep 600 & pids+=($!)
waitFor "the squatter did not take the socket" 30 test -S "$socket"
sleep 1
(cd "$work" && exec ./listaro) >>"$shots/program.log" 2>&1 & second=$!
pids+=($second)
waitFor "the second start showed no message" 20 messageShown
shot 4-no-answer-read-only
kill -0 "$second" || fail "the second start ended"
answerMessage
waitFor "no main window after the message" 20 mainWindowShown
sleep 1
shot 5-read-only-window
echo "hostile-folder trial passed; screenshots in $shots"
