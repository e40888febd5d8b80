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
source "$root/scripts/lib/deps.sh"
source "$root/scripts/lib/windows-env.sh"
source "$root/scripts/lib/windows-xlsx.sh"
source "$root/scripts/lib/windows-sqlite.sh"
kw_install_deps "${KW_WINDOWS_DEPS[@]}"

qt="$("$root/scripts/lib/windows-qt.sh" | tail -n 1)"
# libxlsxwriter for the reports' .xlsx (a minute to build, then cached);
# where it cannot be built the program is made without it and says so.
if ! xlsx="$(kw_xlsx_build "$root" | tail -n 1)"; then
  echo "windows-build.sh: libxlsxwriter for MinGW could not be built: the program is made" \
    "without .xlsx (its buttons disabled, actorder --xlsx refused)" >&2
  xlsx=""
fi
build="${KW_WINDOWS_APP_BUILD:-$root/build/windows-app}"
# The reports' charts when Qt Charts for MinGW is cached (windows-charts.sh).
KW_CHARTS_SOURCED=1 source "$root/scripts/lib/windows-charts.sh"
kw_windows_app_configure "$qt" "$build" "$(kw_charts_switch)" -DKW_XLSX_PREFIX="$xlsx"
# SQLite for the register index: built once into its cache; without it the
# programs go without the index (said), reading every folder.
kw_sqlite_build || echo "windows-build.sh: SQLite for MinGW could not be built" >&2
read -r -a sqlite_args <<<"$(kw_sqlite_cmake_args)"
cmake "$build" "${sqlite_args[@]}" >/dev/null
kw_sqlite_note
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
# Qt's licence (LGPL v3 and the GPL it builds on) beside the DLLs.
mkdir -p "$folder/LICENSES"
cp "$qt/LICENSES/LGPL-3.0-only.txt" "$qt/LICENSES/GPL-3.0-only.txt" "$folder/LICENSES/"
sed 's/$/\r/' >"$folder/LICENSES/README.txt" <<'EOF'
Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, Qt6PrintSupport.dll and the plugins in
platforms\ and styles\ are Qt 6.4.2 (https://www.qt.io), built unchanged from
Debian's source package qt6-base 6.4.2+dfsg, under the GNU Lesser General
Public License version 3 (LGPL-3.0-only.txt, which builds on GPL-3.0-only.txt).
They are separate DLLs: you may replace them with your own build of Qt 6.4.
libstdc++-6.dll and libgcc_s_seh-1.dll are GCC's run-time (GPL v3 with the GCC
Runtime Library Exception); libwinpthread-1.dll is MinGW-w64's (MIT licence).
EOF
kw_charts_licences "$folder"
# libxlsxwriter and what it bundles are linked into the programs: their
# licences beside Qt's.
if [ -n "$xlsx" ]; then
  cp "$xlsx"/LICENSES/*.txt "$folder/LICENSES/"
  sed 's/$/\r/' >>"$folder/LICENSES/README.txt" <<EOF
Kelvor_W.exe and actorder.exe contain, linked in, libxlsxwriter $(kw_xlsx_version)
(https://libxlsxwriter.github.io), which writes the reports' .xlsx files, built
unchanged from Debian's source package libxlsxwriter: its licence (FreeBSD) and
those of the parts it bundles are in libxlsxwriter.txt. Among those parts are
minizip (minizip.txt, the zlib licence) and tmpfileplus, under the Mozilla
Public License 2.0 (MPL-2.0.txt), whose source is in that package's
third_party/tmpfileplus. zlib (zlib.txt) is Debian's zlib for MinGW
(libz-mingw-w64-dev).
EOF
fi
kw_sqlite_ship "$folder"
# Symbols and debug information are of no use to the user.
find "$folder" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
# Qt looks for its own messages' translation in "translations" beside the
# program, when the window asks for it.
if grep -rqs QTranslator "$root/src/app"; then
  mkdir -p "$folder/translations"
  cp "/usr/share/qt6/translations/qtbase_ru.qm" "$folder/translations/"
fi
# The user's guide; its pictures come from the window as the Linux build of
# the same sources draws it (kw_guide_shots runs natively, not under Wine).
mkdir -p "$folder/Help"
cp "$root"/doc/guide/*.html "$folder/Help/"
shots="$(find "$root/build" -maxdepth 4 -type f -name kw_guide_shots -perm -u+x 2>/dev/null | head -n 1)"
if [ -n "$shots" ]; then
  QT_QPA_PLATFORM=offscreen "$shots" "$folder/Help/img" "$root/samples/SYS" 2>/dev/null
else
  echo "windows-build.sh: no Linux build of kw_guide_shots; the guide goes without its pictures" >&2
fi
(cd "$dist" && cmake -E tar cf Kelvor_W.zip --format=zip Kelvor_W)
echo "Portable folder: $folder ($(du -sh "$folder" | cut -f1))"
echo "Zip: $dist/Kelvor_W.zip ($(du -h "$dist/Kelvor_W.zip" | cut -f1))"
