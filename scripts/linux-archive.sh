#!/usr/bin/env bash
# Builds the program and stages a portable program folder into
# build/Kelvor_W-VERSION-linux-ARCH.tar.gz: unpacked anywhere, it starts from
# its folder and keeps everything there (see packaging/linux/README.txt).
# The Qt libraries and plugins the program loads go with it, found through
# the executables' run path ($ORIGIN/lib) and qt.conf; the C runtime, X11,
# OpenGL, fonts and CUPS are the system's.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/deps.sh"
kw_install_deps

build="${KW_ARCHIVE_BUILD:-$root/build/archive}"
# The "archive" preset: the release with the run path $ORIGIN/lib.
(cd "$root" && cmake --preset archive -B "$build" >/dev/null)
cmake --build "$build" -j 4 --target Kelvor_W actorder kw_guide_shots

version="$(sed -n 's/.*kProgramVersion = "\([0-9.]*\).*/\1/p' "$root/src/model/version.h")"
name="Kelvor_W-$version-linux-$(uname -m)"
stage="$build/stage"
folder="$stage/Kelvor_W"
rm -rf "$stage"
mkdir -p "$folder"
"$root/scripts/lib/stage.sh" "$build" "$folder"
strip "$folder/Kelvor_W" "$folder/actorder"

qt_plugins="$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)"
qt_translations="$(qtpaths6 --query QT_INSTALL_TRANSLATIONS 2>/dev/null || echo /usr/share/qt6/translations)"
mkdir -p "$folder/lib" "$folder/plugins/platforms" "$folder/plugins/printsupport" \
  "$folder/translations"
cp "$qt_plugins/platforms/libqxcb.so" "$folder/plugins/platforms/"
cp "$qt_plugins/printsupport/libcupsprintersupport.so" "$folder/plugins/printsupport/"
cp "$qt_translations/qtbase_ru.qm" "$folder/translations/"

# The libraries that come with the program: Qt and what Qt brings that a
# desktop system may lack or have in another version, libxlsxwriter with its
# minizip (the reports' .xlsx), and SQLite (the register index). Everything else
# (glibc, libstdc++, X11/xcb core, GL, fontconfig, freetype, CUPS) is the
# system's, as it must match the system it runs on.
bundled='^lib(Qt6|icu|double-conversion|b2\.|pcre2-16|md4c|sqlite3|xcb-(cursor|icccm|image|keysyms|render-util|util|xkb)|xkbcommon|xlsxwriter|minizip)'
for binary in "$folder/Kelvor_W" "$folder/plugins/platforms/libqxcb.so" \
  "$folder/plugins/printsupport/libcupsprintersupport.so"; do
  ldd "$binary" | awk '$2 == "=>" && $3 ~ /^\// {print $1, $3}' | while read -r lib path; do
    if [[ "$lib" =~ $bundled ]]; then cp -n "$path" "$folder/lib/$lib"; fi
  done
done

# The licence of every library that goes with the program, as Debian
# states it for the package it came from, and the texts those name.
mkdir -p "$folder/LICENSES"
cp /usr/share/common-licenses/LGPL-3 "$folder/LICENSES/LGPL-3.txt"
cp /usr/share/common-licenses/GPL-3 "$folder/LICENSES/GPL-3.txt"
{
  echo "Libraries in lib/ and plugins/ and the Debian package each comes from;"
  echo "PACKAGE.copyright is that package's copyright and licence statement."
  echo "Qt 6 is under the GNU LGPL v3 (LGPL-3.txt, which builds on GPL-3.txt);"
  echo "Qt Charts (libQt6Charts), which draws the reports' charts, under the GNU GPL v3 (GPL-3.txt)."
  echo
} >"$folder/LICENSES/README.txt"
for shipped in "$folder"/lib/* "$folder"/plugins/*/*.so; do
  library="$(basename "$shipped")"
  if [[ "$shipped" == "$folder"/lib/* ]]; then
    source_path="$(realpath "$(ldconfig -p | awk -v l="$library" '$1 == l {print $NF; exit}')")"
  else
    source_path="$qt_plugins/${shipped#"$folder"/plugins/}"
  fi
  package="$( (dpkg -S "$source_path" 2>/dev/null || dpkg -S "/usr$source_path" 2>/dev/null) \
    | head -n 1 | cut -d: -f1)"
  [ -n "$package" ] || { echo "no Debian package owns $source_path ($library)" >&2; exit 1; }
  cp "/usr/share/doc/$package/copyright" "$folder/LICENSES/$package.copyright"
  echo "${shipped#"$folder"/}: $package" >>"$folder/LICENSES/README.txt"
done

cat >"$folder/qt.conf" <<CONF
[Paths]
Prefix = .
Libraries = lib
Plugins = plugins
Translations = translations
CONF
cp "$root/packaging/linux/Kelvor_W.desktop" "$root/packaging/linux/kelvor_w.svg" \
  "$root/packaging/linux/README.txt" "$root/packaging/linux/README.ru.txt" "$folder/"
chmod 755 "$folder/Kelvor_W.desktop"

archive="$root/build/$name.tar.gz"
tar -C "$stage" --owner=0 --group=0 -czf "$archive" Kelvor_W

# The archive as a user gets it: unpacked elsewhere, the program's Qt comes
# from its own folder, and a command run with an empty home writes only there.
check="$(mktemp -d)"
trap 'rm -rf "$check"' EXIT
mkdir -p "$check/unpacked" "$check/home"
tar -C "$check/unpacked" -xzf "$archive"
unpacked="$check/unpacked/Kelvor_W"
if ldd "$unpacked/Kelvor_W" | grep 'libQt6' | grep -v -q "$unpacked/lib/"; then
  echo "check failed: Kelvor_W takes Qt from outside its folder:" >&2
  ldd "$unpacked/Kelvor_W" | grep 'libQt6' >&2
  exit 1
fi
# A plugin has no run path of its own: the executable's serves it once
# loaded, so its Qt libraries need only be in lib/.
for plugin in "$unpacked"/plugins/*/*.so; do
  for lib in $(ldd "$plugin" | awk '$1 ~ /^libQt6/ {print $1}'); do
    [ -f "$unpacked/lib/$lib" ] || { echo "check failed: $lib for $plugin is not in lib/" >&2; exit 1; }
  done
done
# Every library shipped has its licence beside it, and the guide its pictures.
for shipped in "$unpacked"/lib/* "$unpacked"/plugins/*/*.so; do
  grep -q "^${shipped#"$unpacked"/}: " "$unpacked/LICENSES/README.txt" ||
    { echo "check failed: no licence for ${shipped#"$unpacked"/}" >&2; exit 1; }
done
for picture in $(sed -n 's/.*src="\(img\/[^"]*\)".*/\1/p' "$unpacked/Help/guide.html"); do
  [ -f "$unpacked/Help/$picture" ] || { echo "check failed: the guide's $picture is missing" >&2; exit 1; }
done
env -i PATH=/usr/bin:/bin HOME="$check/home" "$unpacked/actorder" new 1 >/dev/null
[ -f "$unpacked/Acts/1/ThisAct.ini" ] || { echo "check failed: actorder made no act-order" >&2; exit 1; }
[ -z "$(ls -A "$check/home")" ] || { echo "check failed: files written to the home folder" >&2; exit 1; }
echo "Archive: $archive ($(du -h "$archive" | cut -f1)); unpacked and checked"
