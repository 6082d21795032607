#!/usr/bin/env bash
# The Debian package built from the test's build folder: the files it installs, its menu entry,
# metainfo and manual page valid, dependencies on the libraries the program links and on what Qt
# loads at run time, no error from lintian.
#   package_test.sh BUILD_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

package=$("$root/scripts/make-deb.sh" "$1" "$work")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt")
[ "$(basename "$package")" = "listaro_${version}_$(dpkg --print-architecture).deb" ] ||
    fail "package named $(basename "$package")"

dpkg-deb -x "$package" "$work/root"
expected="./usr/bin/listaro
./usr/share/applications/listaro.desktop
./usr/share/doc/listaro/changelog.gz
./usr/share/doc/listaro/copyright
./usr/share/icons/hicolor/scalable/apps/listaro.svg
./usr/share/man/man1/listaro.1.gz
./usr/share/metainfo/org.listaro.Listaro.metainfo.xml"
files=$(cd "$work/root" && find . -type f | sort)
[ "$files" = "$expected" ] || fail "the package holds: $files"
owners=$(dpkg-deb -c "$package" | awk '{print $2}' | sort -u)
[ "$owners" = "root/root" ] || fail "files not owned by root: $owners"

"$work/root/usr/bin/listaro" --version | grep -qx "listaro $version" || fail "--version"
report=$(desktop-file-validate "$work/root/usr/share/applications/listaro.desktop" 2>&1) ||
    fail "desktop entry: $report"
[ -z "$report" ] || fail "desktop entry: $report"
grep -qx 'Exec="listaro"' "$work/root/usr/share/applications/listaro.desktop" ||
    fail "the entry does not start the installed program"
! grep -q '^Path=' "$work/root/usr/share/applications/listaro.desktop" ||
    fail "the installed entry names a working folder"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.listaro.Listaro.metainfo.xml" \
    >"$work/appstream" 2>&1 || fail "metainfo: $(cat "$work/appstream")"
page=$(MANWIDTH=80 man -l "$work/root/usr/share/man/man1/listaro.1.gz" 2>&1)
for section in NAME SYNOPSIS OPTIONS FILES "EXIT STATUS" EXAMPLES; do
    grep -qx "$section" <<<"$page" || fail "no $section in the manual page"
done
grep -q -- "--check" <<<"$page" || fail "the manual page does not name --check"

depends=$(dpkg-deb -f "$package" Depends)
for needed in libqt6core6 libqt6widgets6 libsqlite3-0 libcurl4 libicu72 libc6 libqt6svg6 \
    fonts-wqy-microhei qt6-translations-l10n; do
    grep -q "\b$needed\b" <<<"$depends" || fail "no dependency on $needed: $depends"
done

errors=$(lintian --no-cfg --tag-display-limit 0 "$package" 2>&1 | grep '^E:' || true)
[ -z "$errors" ] || fail "lintian: $errors"
echo "package: all checks passed"
