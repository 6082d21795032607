#!/usr/bin/env bash
# Adds the program to the current user's application menu, or takes it out again:
#   desktop-entry.sh install PROGRAM   writes the menu entry and the icon, the entry starting PROGRAM
#   desktop-entry.sh uninstall         removes both
#   desktop-entry.sh print PROGRAM     prints the entry only (the package's, for PROGRAM "listaro")
# Files go under $XDG_DATA_HOME (~/.local/share when unset), where desktops look for a user's entries.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
data="${XDG_DATA_HOME:-$HOME/.local/share}"
entry="$data/applications/listaro.desktop"
icon="$data/icons/hicolor/scalable/apps/listaro.svg"

# A path as the command of Exec: quoted, with the characters that are special inside quotes escaped,
# "%" doubled so that it is no field code, then every backslash doubled again because the value
# itself is an escaped string. GLib looks the command up before it undoes the "%%", so a path with
# "%" is started through env, which GLib finds.
execCommand() {
    local quoted
    quoted=$(printf '%s' "$1" | sed -e 's/[\\"`$]/\\&/g' -e 's/%/%%/g')
    case "$1" in *%*) printf 'env ' ;; esac
    printf '"%s"' "$quoted" | sed -e 's/\\/\\\\/g'
}

# Other values are plain strings: only the backslash is escaped.
stringValue() {
    printf '%s' "$1" | sed -e 's/\\/\\\\/g'
}

# The entry for PROGRAM: a path, started in its own folder, or a bare name found on PATH (the
# package's /usr/bin/listaro).
entryText() {
    local program="$1"
    cat <<ENTRY
[Desktop Entry]
Type=Application
Version=1.4
Name=澄溪·表单录入台
Name[en]=Listaro
GenericName=Form-based record lists
GenericName[zh_CN]=表单录入台
Comment=Design forms, keep lists of records, find, import and export them
Comment[zh_CN]=设计表单，录入、查找、导入和导出记录
Icon=listaro
TryExec=$(stringValue "$program")
Exec=$(execCommand "$program")
Terminal=false
StartupNotify=true
StartupWMClass=listaro
Categories=Office;Database;
Keywords=forms;records;lists;database;表单;记录;
ENTRY
    case "$program" in */*) printf 'Path=%s\n' "$(stringValue "$(dirname "$program")")" ;; esac
}

case "${1:-}" in
print)
    [ $# -eq 2 ] || { echo "usage: $0 print PROGRAM" >&2; exit 2; }
    entryText "$2"
    ;;
install)
    [ $# -eq 2 ] || { echo "usage: $0 install PROGRAM" >&2; exit 2; }
    program="$(realpath -m "$2")"
    [ -x "$program" ] || { echo "$program is not an executable program" >&2; exit 1; }
    case "$program" in *$'\n'* | *$'\r'*)
        echo "a program path with a line break cannot go into a menu entry" >&2; exit 1 ;;
    esac
    mkdir -p "$(dirname "$entry")" "$(dirname "$icon")"
    install -m 644 "$root/assets/icons/program.svg" "$icon"
    tmp="$entry.new"
    entryText "$program" >"$tmp"
    mv "$tmp" "$entry"
    if command -v update-desktop-database >/dev/null; then
        update-desktop-database -q "$(dirname "$entry")" || true
    fi
    echo "Added to the application menu: $entry (starts $program)"
    ;;
uninstall)
    rm -f "$entry" "$icon"
    if command -v update-desktop-database >/dev/null && [ -d "$(dirname "$entry")" ]; then
        update-desktop-database -q "$(dirname "$entry")" || true
    fi
    echo "Removed from the application menu: $entry"
    ;;
*)
    echo "usage: $0 install PROGRAM | uninstall | print PROGRAM" >&2
    exit 2
    ;;
esac
