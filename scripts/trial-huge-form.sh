#!/usr/bin/env bash
# Starts the program, under a virtual X server with a window manager, on settings whose form 1 has
# a 50 MB name beside an ordinary form 2: a warning names form 1 as left out, Enter answers it, and
# the main window opens with form 2 in the form selector, the process staying small. Screenshots
# go to the folder given (default: a temporary one); look at them.
# Usage: scripts/trial-huge-form.sh [BUILD-FOLDER] [SCREENSHOT-FOLDER]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib-xtrial.sh"
trialFolders "${1:-}" "${2:-}"
trialProgramFolder
{
    printf '[表单库]\r\n2_字段=名称|1|20|0|真\r\n2_名称=普通表单\r\n1_名称=' | iconv -f UTF-8 -t GBK
    head -c $((50 << 20)) /dev/zero | tr '\0' 'n'
    printf '\r\n数量=2' | iconv -f UTF-8 -t GBK
} >"$work/$(printf '澄溪·表单录入台.ini')"

startX 1400x800
(cd "$work" && exec ./listaro) & program=$!; pids+=($program)
warning() { xdotool search --onlyvisible --name "^澄溪·表单录入台$" 2>/dev/null | head -1; }
waitFor "no warning about the form left out" 30 bash -c "[ -n \"\$(xdotool search --onlyvisible --name '^澄溪·表单录入台\$' 2>/dev/null)\" ]"
shot 1-warning
xdotool windowactivate --sync "$(warning)" key Return
waitFor "the main window did not appear" 20 mainWindowShown
sleep 1
shot 2-main-window
peak=$(awk '/VmHWM/ {print $2}' "/proc/$program/status")
echo "   peak memory ${peak} kB"
[ "$peak" -lt $((400 * 1024)) ] || fail "the start took ${peak} kB"
echo "huge-form trial passed; screenshots in $shots"
