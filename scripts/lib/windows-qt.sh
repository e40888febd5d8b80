#!/usr/bin/env bash
# windows-qt.sh: builds Qt for 64-bit Windows (MinGW-w64, shared: DLLs and
# plugins shipped beside the program) from Debian's own source package of the
# Qt the Linux build uses, and installs it into a cache folder outside the
# repository. A finished build there is reused at no cost. Prints the prefix
# on its last line.
#
# KW_QT_CACHE   cache root (default ~/.cache/kelvor-qt)
# KW_QT_JOBS    parallel compile jobs (default 5; the build runs under nice)
# --check       only say whether the cache holds a finished build (exit 0/1)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/lib/windows-env.sh"

check_only=0
[ "${1:-}" = "--check" ] && check_only=1

prefix="$(kw_qt_prefix)"
stamp="$prefix/$KW_QT_STAMP"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(kw_qt_options)" ]; then
  echo "Qt for MinGW: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi
[ "$check_only" = 1 ] && { echo "Qt for MinGW: no finished build at $prefix" >&2; exit 1; }

source "$root/scripts/lib/deps.sh"
kw_install_deps "${KW_WINDOWS_DEPS[@]}"

qt_deb_version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
qt_version="$(kw_qt_version)"
cache="$(kw_qt_cache)"
work="$cache/work-$qt_version"
mkdir -p "$work"

# The source package through apt, the system's configuration untouched
# (kw_fetch_deb_source).
src_tar="$(ls "$work"/qt6-base_"${qt_version}"*.orig.tar.xz 2>/dev/null | head -n 1 || true)"
if [ -z "$src_tar" ]; then
  kw_fetch_deb_source qt6-base "$qt_deb_version" "$work" || exit 1
  src_tar="$(ls "$work"/qt6-base_"${qt_version}"*.orig.tar.xz | head -n 1)"
fi

src="$work/qtbase-everywhere-src-$qt_version"
kw_unpack_once "$src_tar" "$work" "$src" || exit 1

build="$work/build-$(basename "$prefix")"
# Without these two switches 6.4.2 does not build here: the dfsg source has
# no wintab.h (tablet events), and with OpenGL off the platform plugin still
# reaches for the dynamic GL context unless that is off as well.
read -r -a options <<<"$(kw_qt_options)"
echo "Configuring Qt $qt_version for MinGW in $build" >&2
cmake -S "$src" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  "${options[@]}" >"$work/configure.log" 2>&1 ||
  { tail -n 40 "$work/configure.log" >&2; exit 1; }
echo "Building Qt (${KW_QT_JOBS:-5} jobs, about 13 minutes on 8 cores, half an hour or more on 2; log $work/build.log)" >&2
start=$(date +%s)
nice -n 10 cmake --build "$build" -j "${KW_QT_JOBS:-5}" >"$work/build.log" 2>&1 ||
  { grep -a -B5 -A20 'FAILED:' "$work/build.log" | head -n 80 >&2; exit 1; }
rm -rf "$prefix"
cmake --install "$build" >"$work/install.log" 2>&1 || { tail -n 20 "$work/install.log" >&2; exit 1; }
# The licences travel with the DLLs made from this source.
cp -r "$src/LICENSES" "$prefix/LICENSES"
# Written last: a prefix without it is an unfinished build and is made again.
kw_qt_options >"$stamp"
echo "Qt built in $(( ($(date +%s) - start) / 60 )) min into $prefix" >&2
echo "$prefix"
