#!/usr/bin/env bash
# windows-build.sh: the whole program for 64-bit Windows, cross-built with
# MinGW-w64: builds Qt for MinGW once (or reuses it, windows-qt.sh), builds
# Kelvor_W.exe and actorder.exe against it, and stages the portable program
# folder build/windows-dist/Kelvor_W/ and its zip build/windows-dist/Kelvor_W.zip.
# The user unpacks the zip anywhere and starts Kelvor_W.exe: no installer,
# no registry, nothing written outside the folder.
# KW_WINDOWS_APP_BUILD names the build folder (default build/windows-app).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps.sh"
source "$root/scripts/windows-env.sh"
kw_install_deps "${KW_WINDOWS_DEPS[@]}"

qt="$("$root/scripts/windows-qt.sh" | tail -n 1)"
build="${KW_WINDOWS_APP_BUILD:-$root/build/windows-app}"
kw_windows_app_configure "$qt" "$build"
cmake --build "$build" -j 4 --target Kelvor_W actorder

dist="$root/build/windows-dist"
folder="$dist/Kelvor_W"
rm -rf "$dist"
mkdir -p "$folder/!SYS" "$folder/platforms" "$folder/styles"
install -m 644 "$build/src/app/Kelvor_W.exe" "$build/src/actorder.exe" "$folder/"
cp "$root"/samples/SYS/* "$folder/!SYS/"
# Qt finds its plugins in these folders beside the program.
cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
# Every DLL the program and the plugins name that is not Windows' own: Qt's,
# and the MinGW run-time (C++ library, GCC support, threads).
kw_copy_dll_closure "$qt" "$folder" "$folder"/*.exe "$folder"/platforms/*.dll "$folder"/styles/*.dll
# Symbols and debug information are of no use to the user.
find "$folder" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
# Qt looks for its own messages' translation in "translations" beside the
# program, when the window asks for it.
if grep -rqs QTranslator "$root/src/app"; then
  mkdir -p "$folder/translations"
  cp "/usr/share/qt6/translations/qtbase_ru.qm" "$folder/translations/"
fi
(cd "$dist" && cmake -E tar cf Kelvor_W.zip --format=zip Kelvor_W)
echo "Portable folder: $folder ($(du -sh "$folder" | cut -f1))"
echo "Zip: $dist/Kelvor_W.zip ($(du -h "$dist/Kelvor_W.zip" | cut -f1))"
