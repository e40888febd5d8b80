#!/usr/bin/env bash
# windows-charts.sh: builds Qt Charts for 64-bit Windows (MinGW-w64, a DLL)
# from Debian's own source package qt6-charts, against Qt for MinGW from
# windows-qt.sh, and installs it into that Qt's prefix. A stamp naming the
# source version and Qt's options marks a finished build; a Qt rebuilt since
# (its prefix is made anew) drops the stamp, and Charts is built again.
# Prints the prefix on its last line.
#
# KW_QT_JOBS    parallel compile jobs (default 4; the build runs under nice)
# --check       only say whether the cache holds a finished build (exit 0/1)
#
# Sourced (with KW_CHARTS_SOURCED=1 set) it only defines the functions below
# for windows-build.sh, which never builds Charts itself: without the cache
# it says so and builds the window without its charts.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/scripts/lib/windows-env.sh"

KW_CHARTS_STAMP=.kelvor-charts-done
kw_charts_stamp_text() {
  echo "qt6-charts $(kw_qt_version) for $(kw_qt_options)"
}
# True when Qt for MinGW and Qt Charts built against it are both in the cache.
kw_charts_ready() {
  local stamp
  stamp="$(kw_qt_prefix)/$KW_CHARTS_STAMP"
  kw_qt_ready && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(kw_charts_stamp_text)" ]
}
# The window's CMake switch for the charts: on when the cache holds Qt
# Charts, else off, saying so on the error stream.
kw_charts_switch() {
  if kw_charts_ready; then
    echo "-DKW_WITH_CHARTS=ON"
  else
    echo "Qt Charts for MinGW is not in $(kw_qt_prefix) (build it with scripts/lib/windows-charts.sh):" \
      "the window is built without the reports' charts" >&2
    echo "-DKW_WITH_CHARTS=OFF"
  fi
}
# Qt Charts' licence beside its DLL in the program FOLDER, when it is there.
kw_charts_licences() {
  local folder="$1" qt
  qt="$(kw_qt_prefix)"
  [ -f "$folder/Qt6Charts.dll" ] || return 0
  cp "$qt/LICENSES/qtcharts/debian-copyright.txt" "$folder/LICENSES/Qt6Charts.copyright.txt"
  sed 's/$/\r/' >>"$folder/LICENSES/README.txt" <<'EOF'
Qt6Charts.dll, which draws the reports' charts, is Qt Charts 6.4.2 built
unchanged from Debian's source package qt6-charts 6.4.2, under the GNU General
Public License version 3 or later (GPL-3.0-only.txt; Debian's statement in
Qt6Charts.copyright.txt). It is not under the LGPL: a program built with it
may be passed on only under the terms of the GPL v3, with its source.
EOF
}
[ "${KW_CHARTS_SOURCED:-0}" = 1 ] && return 0

set -euo pipefail
check_only=0
[ "${1:-}" = "--check" ] && check_only=1

prefix="$(kw_qt_prefix)"
if kw_charts_ready; then
  echo "Qt Charts for MinGW: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi
[ "$check_only" = 1 ] && { echo "Qt Charts for MinGW: no finished build in $prefix" >&2; exit 1; }

# Qt base first (built or reused).
"$root/scripts/lib/windows-qt.sh" >/dev/null

qt_version="$(kw_qt_version)"
cache="$(kw_qt_cache)"
work="$cache/work-charts-$qt_version"
mkdir -p "$work"

# The source comes as Qt base's does (kw_fetch_deb_source).
src_tar="$(ls "$work"/qt6-charts_"${qt_version}"*.orig.tar.xz 2>/dev/null | head -n 1 || true)"
if [ -z "$src_tar" ]; then
  kw_fetch_deb_source qt6-charts "$(dpkg-query -W -f='${source:Version}' qt6-charts-dev)" "$work" || exit 1
  src_tar="$(ls "$work"/qt6-charts_"${qt_version}"*.orig.tar.xz | head -n 1)"
fi

src="$work/qtcharts-everywhere-src-$qt_version"
kw_unpack_once "$src_tar" "$work" "$src" || exit 1

build="$work/build-$(basename "$prefix")"
rm -rf "$build"
echo "Configuring Qt Charts $qt_version for MinGW in $build" >&2
"$prefix/bin/qt-cmake" -S "$src" -B "$build" -G Ninja \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_EXE_LINKER_FLAGS= -DCMAKE_BUILD_TYPE=Release \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF >"$work/configure.log" 2>&1 ||
  { tail -n 40 "$work/configure.log" >&2; exit 1; }
echo "Building Qt Charts (${KW_QT_JOBS:-4} jobs; log $work/build.log)" >&2
start=$(date +%s)
nice -n 10 cmake --build "$build" -j "${KW_QT_JOBS:-4}" >"$work/build.log" 2>&1 ||
  { grep -a -B5 -A20 'FAILED:' "$work/build.log" | head -n 80 >&2; exit 1; }
rm -f "$prefix/$KW_CHARTS_STAMP"
cmake --install "$build" >"$work/install.log" 2>&1 || { tail -n 20 "$work/install.log" >&2; exit 1; }
# Qt Charts 6.4 is under the GPL v3 only (no LGPL): its licence texts and
# Debian's copyright statement travel with the DLL.
mkdir -p "$prefix/LICENSES/qtcharts"
cp -r "$src/LICENSES/." "$prefix/LICENSES/qtcharts/"
tar -xOf "$work"/qt6-charts_*.debian.tar.xz debian/copyright >"$prefix/LICENSES/qtcharts/debian-copyright.txt"
kw_charts_stamp_text >"$prefix/$KW_CHARTS_STAMP"
echo "Qt Charts built in $(( ($(date +%s) - start) / 60 )) min into $prefix" >&2
echo "$prefix"
