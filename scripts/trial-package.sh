#!/usr/bin/env bash
# The package as a new user meets it, under a virtual X server with a window manager: `make deb`'s
# package installed with apt, the program started from its menu entry (gio launch, as a desktop does), its data found
# in $XDG_DATA_HOME/listaro (a fresh one, made 0700), a command run on the same folder while the
# window holds it, then the package removed again. Needs root (apt). Screenshots of each step are
# kept.
# Usage: scripts/trial-package.sh PACKAGE.deb [SCREENSHOT-FOLDER]
set -euo pipefail
export LC_ALL=C.UTF-8
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib-xtrial.sh"
package="$(realpath "$1")"
trialFolders "" "${2:-}"
work="$(mktemp -d)"
removeAtExit+=("$work")
export XDG_DATA_HOME="$work/share" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

step "install $package"
DEBIAN_FRONTEND=noninteractive apt-get install -y "$package" >/dev/null
[ -x /usr/bin/listaro ] || fail "no /usr/bin/listaro after the install"
man -w listaro >/dev/null || fail "no manual page"

startX 1280x900
step "start from the menu entry"
gio launch /usr/share/applications/listaro.desktop
waitFor "no main window from the menu entry" 30 \
    sh -c "xdotool search --onlyvisible --name '^$programTitle' >/dev/null 2>&1"
shot 1-started-from-menu
window=$(xdotool search --onlyvisible --name "^$programTitle" | head -1)
pid=$(xdotool getwindowpid "$window")
[ "$(readlink "/proc/$pid/exe")" = /usr/bin/listaro ] || fail "the entry started $(readlink "/proc/$pid/exe")"
data="$XDG_DATA_HOME/listaro"
[ -f "$data/澄溪·表单录入台.ini" ] || fail "no settings in $data"
[ "$(stat -c %a "$data")" = 700 ] || fail "$data has mode $(stat -c %a "$data")"
echo "   data in $data: $(ls "$data" | tr '\n' ' ')"

step "a command while the window runs"
if listaro --list 示例 --form 示例表单 --import /dev/null 2>"$work/err"; then
    fail "the import ran beside the window"
fi
echo "   refused: $(cat "$work/err")"
shot 2-window-still-there

step "close the window and remove the package"
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
waitFor "the window did not close" 10 sh -c "! kill -0 $pid 2>/dev/null"
DEBIAN_FRONTEND=noninteractive apt-get remove -y listaro >/dev/null
[ ! -e /usr/bin/listaro ] && [ ! -e /usr/share/applications/listaro.desktop ] ||
    fail "files left after the removal"
[ -f "$data/澄溪·表单录入台.ini" ] || fail "the removal took the user's data"
echo "package trial done; screenshots in $shots"
