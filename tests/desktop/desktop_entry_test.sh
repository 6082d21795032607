#!/usr/bin/env bash
# The application-menu entry starts the program it was written for, from the program's folder, even
# when that folder's path holds characters that the entry's format treats specially; the entry
# passes desktop-file-validate, and uninstall takes the entry and the icon away again.
set -euo pipefail
script="$(cd "$(dirname "$0")/../../scripts" && pwd)/desktop-entry.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/share"
entry="$XDG_DATA_HOME/applications/listaro.desktop"
icon="$XDG_DATA_HOME/icons/hicolor/scalable/apps/listaro.svg"
fail() { echo "FAIL: $*" >&2; exit 1; }

folders=(
    "dist"
    "my lists"
    'price $HOME `date` "quoted"'
    'back\slash and 100% sure'
    "澄溪 数据"
)
for folder in "${folders[@]}"; do
    dir="$work/$folder"
    mkdir -p "$dir"
    # A stand-in for the program that records how it was started.
    printf '#!/bin/sh\npwd >"%s/started"\necho "$#" >>"%s/started"\n' "$work" "$work" >"$dir/listaro"
    chmod +x "$dir/listaro"
    rm -f "$work/started"

    "$script" install "$dir/listaro" >/dev/null
    [ -f "$icon" ] || fail "no icon for '$folder'"
    report=$(desktop-file-validate "$entry" 2>&1) || fail "invalid entry for '$folder': $report"
    [ -z "$report" ] || fail "desktop-file-validate complains for '$folder': $report"

    gio launch "$entry" || fail "gio could not launch the entry for '$folder'"
    for _ in $(seq 50); do [ -s "$work/started" ] && [ "$(wc -l <"$work/started")" -ge 2 ] && break; sleep 0.1; done
    [ -s "$work/started" ] || fail "the entry for '$folder' did not start the program"
    expected=$(printf '%s\n0' "$dir")
    [ "$(cat "$work/started")" = "$expected" ] ||
        fail "the entry for '$folder' started: $(cat "$work/started"), expected: $expected"
done

# A path that is no program is refused and leaves the entry written before untouched.
before=$(cat "$entry")
if "$script" install "$work/nothing/listaro" 2>/dev/null; then fail "installed a missing program"; fi
[ "$(cat "$entry")" = "$before" ] || fail "a refused install changed the entry"

# Uninstall removes the entry and the icon and nothing else of the user's.
touch "$XDG_DATA_HOME/applications/other.desktop"
"$script" uninstall >/dev/null
[ ! -e "$entry" ] && [ ! -e "$icon" ] || fail "uninstall left the entry or the icon"
[ -e "$XDG_DATA_HOME/applications/other.desktop" ] || fail "uninstall removed another entry"
"$script" uninstall >/dev/null || fail "a second uninstall failed"
echo "desktop entry: all cases passed"
