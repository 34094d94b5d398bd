#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks what it holds, its control
# fields, its desktop entry, lintian's verdict, and the packaged program run from a
# temporary root.
#   package_test.sh <build folder> <expected version>
set -euo pipefail

build=$1 version=$2
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v dpkg-deb >/dev/null || skip "dpkg-deb fehlt (kein Debian-System): das Paket wird nicht gebaut."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb="$work/varerad_${version}_amd64.deb"
[ -f "$deb" ] || fail "no package named $(basename "$deb"): $(ls "$work")"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/varerad \
            ./usr/share/applications/varerad.desktop \
            ./usr/share/mime/packages/varerad.xml \
            ./usr/share/man/man1/varerad.1.gz \
            ./usr/share/doc/varerad/copyright \
            ./usr/share/doc/varerad/changelog.gz \
            ./usr/lib/x86_64-linux-gnu/varerad/libvarerad-window.so \
            ./usr/share/icons/hicolor/scalable/apps/varerad.svg \
            ./usr/share/icons/hicolor/48x48/apps/varerad.png \
            ./usr/share/icons/hicolor/128x128/apps/varerad.png; do
  grep -qxF "$path" <<<"$contents" || fail "package lacks $path"
done
if grep -v '^\./usr/' <<<"$contents" | grep -q .; then
  fail "package installs outside /usr: $(grep -v '^\./usr/' <<<"$contents")"
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = varerad ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
for needed in libqt6core6 libxml2 libxslt1.1 fonts-liberation w3c-sgml-lib xml-core qt6-translations-l10n; do
  grep -q "\b$needed\b" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/varerad.desktop" | grep -v 'hint:' | grep . \
    && fail "desktop-file-validate"
fi
grep -qx 'Exec=varerad %f' "$root/usr/share/applications/varerad.desktop" || fail "desktop entry's Exec"
zcat "$root/usr/share/man/man1/varerad.1.gz" | grep -q "VareRAD $version" || fail "manual page without version $version"

if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 \
    || { grep -v 'root privileges' "$work/lintian.log"; fail "lintian found errors or warnings"; }
else
  echo "NOTE: lintian is not installed; the package was not checked by it."
fi

program="$root/usr/bin/varerad"
usage=$("$program" /?) || fail "/? ended with $?"
grep -q "Vers. $version" <<<"$usage" || fail "/? shows no version $version: $usage"
log="$work/log.txt"
printf '<?xml version="1.0"?>\r\n<a>ok</a>\r\n' >"$work/doc.xml"
(cd "$work" && "$program" /v doc.xml log.txt) || fail "/v ended with $?"
grep -q 'Erfolgreich validiert' "$log" || fail "/v logged: $(cat "$log")"
# The window road finds its module in the packaged folder: the workbench opens and paints.
painted=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
  QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-first-run" \
  VARERAD_TEST_SHORT_WAITS=1 VARERAD_TEST_EXIT_AFTER_FIRST_PAINT=1 XDG_CONFIG_HOME="$work/config" \
  "$program" doc.xml 2>&1) || fail "window road ended with $?: $painted"
grep -q '^first paint after' <<<"$painted" || fail "window road did not paint: $painted"
grep -qE "^opened: (.*/)?doc\.xml$" <<<"$painted" || fail "window road did not open doc.xml: $painted"

# The icons are PNG pictures of their sizes (read from the PNG header).
for pixels in 48 128; do
  icon="$root/usr/share/icons/hicolor/${pixels}x${pixels}/apps/varerad.png"
  size=$(python3 -c 'import struct, sys
head = open(sys.argv[1], "rb").read(24)
print("%d x %d" % struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else "no PNG")' "$icon")
  [ "$size" = "$pixels x $pixels" ] || fail "icon of $pixels pixels is $size"
done
echo "package $(basename "$deb") checked"
