#!/bin/sh
# The Debian package as apt would take it: its fields name the libraries and
# programs the program needs, it holds the program, the button bar, a desktop
# entry that validates and the icon that entry names, in the hicolor theme.
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/veltrane_*.deb)
[ -f "$deb" ] || fail "no package written"

info=$(dpkg-deb -f "$deb")
echo "$info"
for field in "Package: veltrane" "Section: utils"; do
  echo "$info" | grep -qx "$field" || fail "field $field"
done
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libzip4 libpcre2-8-0 p7zip-full curl libglib2.0-bin xdg-utils qt6-qpa-plugins; do
  echo "$depends" | grep -q "$dep" || fail "Depends lacks $dep: $depends"
done

dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/veltrane usr/share/veltrane/veltrane.bar usr/share/applications/veltrane.desktop \
         usr/share/icons/hicolor/scalable/apps/veltrane.svg usr/share/icons/hicolor/48x48/apps/veltrane.png; do
  [ -f "$work/root/$f" ] || fail "package lacks /$f"
done
[ -x "$work/root/usr/bin/veltrane" ] || fail "program not executable"
dpkg-deb -c "$deb" | grep -q ' root/root ' || fail "files not owned by root"

entry=$work/root/usr/share/applications/veltrane.desktop
desktop-file-validate "$entry" || fail "desktop entry does not validate"
grep -qx 'Exec=veltrane %f' "$entry" || fail "Exec"
grep -q '^Categories=.*FileManager;' "$entry" || fail "Categories"
grep -q '^MimeType=.*inode/directory;' "$entry" || fail "MimeType"
icon=$(sed -n 's/^Icon=//p' "$entry")
ls "$work"/root/usr/share/icons/hicolor/*/apps/"$icon".* >/dev/null 2>&1 || fail "icon $icon not installed"
echo "package ok: $(basename "$deb")"
