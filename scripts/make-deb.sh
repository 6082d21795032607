#!/usr/bin/env bash
# Builds listaro_<version>_<arch>.deb from a build folder's program:
#   make-deb.sh BUILD_DIR OUT_DIR
# The package holds /usr/bin/listaro, its menu entry and icon, AppStream metainfo and the manual
# page; its dependencies are the shared libraries the program links (dpkg-shlibdeps) plus what Qt
# loads at run time: the font, the SVG plugin and Qt's Chinese translations.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR OUT_DIR" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build/CMakeCache.txt" >&2; exit 1; }
arch=$(dpkg --print-architecture)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
umask 022
# Staged where dpkg-shlibdeps expects a package's files, beside a minimal source control file.
stage="$work/source/debian/listaro"
doc="$stage/usr/share/doc/listaro"

install -D -m 755 "$build/listaro" "$stage/usr/bin/listaro"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$stage/usr/bin/listaro"
mkdir -p "$stage/usr/share/applications"
"$root/scripts/desktop-entry.sh" print listaro >"$stage/usr/share/applications/listaro.desktop"
install -D -m 644 "$root/assets/icons/program.svg" \
    "$stage/usr/share/icons/hicolor/scalable/apps/listaro.svg"
install -D -m 644 "$root/packaging/org.listaro.Listaro.metainfo.xml" \
    "$stage/usr/share/metainfo/org.listaro.Listaro.metainfo.xml"
mkdir -p "$stage/usr/share/man/man1" "$doc"
gzip -9n <"$root/packaging/listaro.1" >"$stage/usr/share/man/man1/listaro.1.gz"
install -m 644 "$root/packaging/copyright" "$doc/copyright"
date=$(date -R -d "$(git -C "$root" log -1 --format=%cI 2>/dev/null || date -I)")
printf 'listaro (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- %s  %s\n' \
    "$version" "$version" "The Listaro maintainers <maintainers@listaro.invalid>" "$date" |
    gzip -9n >"$doc/changelog.gz"
chmod 644 "$stage/usr/share/man/man1/listaro.1.gz" "$doc/changelog.gz" \
    "$stage/usr/share/applications/listaro.desktop"

mkdir -p "$stage/DEBIAN"
printf 'Source: listaro\n\nPackage: listaro\nArchitecture: any\n' >"$work/source/debian/control"
shlibs=$(cd "$work/source" && dpkg-shlibdeps -O debian/listaro/usr/bin/listaro |
    sed -n 's/^shlibs:Depends=//p')
[ -n "$shlibs" ] || { echo "dpkg-shlibdeps found no dependencies" >&2; exit 1; }

(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: listaro
Version: $version
Architecture: $arch
Maintainer: The Listaro maintainers <maintainers@listaro.invalid>
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $shlibs, libqt6svg6, fonts-wqy-microhei, qt6-translations-l10n
Section: utils
Priority: optional
Description: keep lists of records made from forms
 Listaro designs forms with typed fields, makes lists of records from them
 and shows each list in a tree of its key values and a fast grid of its
 records, to sort, find, import, export and check. A command line imports,
 exports and checks a list from scripts, without a display.
CONTROL
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
package="$out/listaro_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$package" >/dev/null
echo "$package"
