#!/usr/bin/env bash
# make install's layout, with DESTDIR and PREFIX, and make uninstall: the
# programs in bin/, the shipped parts in share/quindle-reri/, the desktop's
# files where desktops look; uninstall takes away exactly what install put.
#
# Usage: install_layout.sh BUILD_FOLDER SOURCE_FOLDER
# The build's install manifest is kept as it was.
set -euo pipefail
build=$1 source=$2
dest=$(mktemp -d)
manifest=$build/install_manifest.txt
saved=
if [ -f "$manifest" ]; then saved=$(mktemp); cp "$manifest" "$saved"; fi
restore() {
  rm -rf "$dest"
  if [ -n "$saved" ]; then mv "$saved" "$manifest"; else rm -f "$manifest"; fi
}
trap restore EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

install() { DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null; }
uninstall() { DESTDIR=$dest cmake -DMANIFEST="$manifest" -P "$source/cmake/Uninstall.cmake" >/dev/null; }

# An earlier layout's link into lib/quindle-reri/ gives way to the program.
mkdir -p "$dest/usr/bin" "$dest/usr/lib/quindle-reri"
echo "an earlier program" >"$dest/usr/lib/quindle-reri/quindle"
ln -s ../lib/quindle-reri/quindle "$dest/usr/bin/quindle"
install
[ "$(cat "$dest/usr/lib/quindle-reri/quindle")" = "an earlier program" ] || fail "the install wrote through the old link"
rm -rf "$dest/usr/lib"

root=$dest/usr
for tool in quindle quindle-reg quindle-render; do
  [ -f "$root/bin/$tool" ] && [ ! -L "$root/bin/$tool" ] && [ -x "$root/bin/$tool" ] || fail "bin/$tool is not a program"
  [ -f "$root/share/man/man1/$tool.1" ] || fail "no manual page for $tool"
done
[ "$(ls "$root/share/quindle-reri/collection" | wc -l)" -eq 17 ] || fail "not the 17 sample pictures"
[ "$(ls "$root/share/quindle-reri/sounds" | wc -l)" -eq 7 ] || fail "not the 7 sounds"
[ -f "$root/share/quindle-reri/help/index.html" ] || fail "no help pages"
[ -f "$root/share/applications/quindle-reri.desktop" ] || fail "no desktop entry"
for size in 16 22 24 32 48 64 128 256; do
  [ -f "$root/share/icons/hicolor/${size}x${size}/apps/quindle-reri.png" ] || fail "no ${size} px icon"
done
[ "$(ls "$root"/share/metainfo/*.metainfo.xml | wc -l)" -eq 1 ] || fail "no AppStream metadata"
outside=$(cd "$dest" && find . -type f ! -path './usr/bin/*' ! -path './usr/share/*')
[ -z "$outside" ] || fail "files outside bin/ and share/: $outside"
"$root/bin/quindle-render" --help >/dev/null || fail "the installed quindle-render does not run"

# A working file the program wrote in its own folder stays, with its folder.
echo "*Default" >"$root/share/quindle-reri/collect.qdl"
uninstall
left=$(cd "$dest" && find . -type f)
[ "$left" = "./usr/share/quindle-reri/collect.qdl" ] || fail "after uninstall, not only the working file is left: $left"
rm "$root/share/quindle-reri/collect.qdl"
install
uninstall
left=$(cd "$dest" && find . -type f -o -type l)
[ -z "$left" ] || fail "uninstall left: $left"
[ ! -e "$root/share/quindle-reri" ] || fail "uninstall left the data folder"

[ "$failures" -eq 0 ] && echo "install layout: as expected"
exit $((failures > 0))
