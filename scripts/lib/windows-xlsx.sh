# Sourced by the Windows scripts: libxlsxwriter for 64-bit Windows (MinGW-w64,
# a static library with its bundled minizip), built from Debian's own source
# package of the libxlsxwriter the Linux build uses against Debian's zlib for
# MinGW (libz-mingw-w64-dev, static), so neither needs a DLL; installed with
# the three licence texts into a cache folder outside the repository, where a
# finished build is reused at no cost.
#
# KW_XLSX_CACHE  cache root (default ~/.cache/kelvor-xlsx)

KW_XLSX_STAMP=.kelvor-xlsx-done
kw_xlsx_version() {
  local v
  v="$(dpkg-query -W -f='${Version}' libxlsxwriter-dev 2>/dev/null || true)"
  v="${v#*:}"
  echo "${v%%-*}"
}
kw_xlsx_options() {
  # USE_DTOA_LIBRARY: figures printed without the C library's locale.
  echo "-DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF" \
       "-DUSE_DTOA_LIBRARY=ON"
}
kw_xlsx_cache() { echo "${KW_XLSX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvor-xlsx}"; }
kw_xlsx_prefix() { echo "$(kw_xlsx_cache)/$(kw_xlsx_version)-mingw64-static"; }
kw_xlsx_ready() {
  local stamp
  stamp="$(kw_xlsx_prefix)/$KW_XLSX_STAMP"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(kw_xlsx_options)" ]
}

# kw_xlsx_build ROOT: builds into the cache unless a finished build is there;
# prints the prefix. Runs in a subshell of its own: a failure returns non-zero.
kw_xlsx_build() (
  set -euo pipefail
  local root="$1" prefix deb_version version work src_tar src zlib_root build
  prefix="$(kw_xlsx_prefix)"
  if kw_xlsx_ready; then
    echo "libxlsxwriter for MinGW: reusing $prefix" >&2
    echo "$prefix"
    exit 0
  fi

  # The source package's version (the binary one may carry a rebuild's "+b1").
  deb_version="$(dpkg-query -W -f='${source:Version}' libxlsxwriter-dev)"
  version="$(kw_xlsx_version)"
  work="$(kw_xlsx_cache)/work-$version"
  mkdir -p "$work"

  # The source package through apt with a private sources list, as for Qt
  # (windows-qt.sh): the system's apt configuration is left as it is.
  src_tar="$(ls "$work"/libxlsxwriter_"${version}"*.orig.tar.* 2>/dev/null | head -n 1 || true)"
  if [ -z "$src_tar" ]; then
    kw_fetch_deb_source libxlsxwriter "$deb_version" "$work" || exit 1
    src_tar="$(ls "$work"/libxlsxwriter_"${version}"*.orig.tar.* | head -n 1)"
  fi

  src="$work/src"
  if [ ! -f "$src/.unpacked" ]; then
    rm -rf "$src"
    mkdir -p "$src"
    echo "Unpacking $(basename "$src_tar")" >&2
    tar -xf "$src_tar" -C "$src" --strip-components=1
    touch "$src/.unpacked"
  fi

  # zlib comes from Debian's MinGW package: its static library, so that
  # neither library needs a DLL of its own.
  zlib_root=/usr/x86_64-w64-mingw32
  [ -f "$zlib_root/lib/libz.a" ] || { echo "libz-mingw-w64-dev is missing ($zlib_root/lib/libz.a)" >&2; exit 1; }
  build="$work/build"
  rm -rf "$build"
  read -r -a options <<<"$(kw_xlsx_options)"
  echo "Configuring libxlsxwriter $version for MinGW in $build" >&2
  cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DZLIB_INCLUDE_DIR="$zlib_root/include" -DZLIB_LIBRARY="$zlib_root/lib/libz.a" \
    "${options[@]}" >"$work/configure.log" 2>&1 ||
    { tail -n 40 "$work/configure.log" >&2; exit 1; }
  nice -n 10 cmake --build "$build" -j 4 >"$work/build.log" 2>&1 ||
    { grep -a -B5 -A20 'FAILED:' "$work/build.log" | head -n 80 >&2; exit 1; }
  rm -rf "$prefix"
  cmake --install "$build" >"$work/install.log" 2>&1 || { tail -n 20 "$work/install.log" >&2; exit 1; }
  cp "$zlib_root/lib/libz.a" "$prefix/lib/"
  # The licences travel with the program built from these sources:
  # libxlsxwriter's (with those of the parts it bundles), minizip's notice
  # (its zip.h's head), zlib's (Debian's copyright file of the MinGW build),
  # and the MPL 2.0 of the bundled tmpfileplus.
  mkdir -p "$prefix/LICENSES"
  cp "$src/License.txt" "$prefix/LICENSES/libxlsxwriter.txt"
  sed -n '1,/^\*\//p' "$src/third_party/minizip/zip.h" >"$prefix/LICENSES/minizip.txt"
  cp /usr/share/doc/libz-mingw-w64-dev/copyright "$prefix/LICENSES/zlib.txt"
  cp /usr/share/common-licenses/MPL-2.0 "$prefix/LICENSES/MPL-2.0.txt"
  # Written last: a prefix without it is an unfinished build and is made again.
  kw_xlsx_options >"$prefix/$KW_XLSX_STAMP"
  echo "libxlsxwriter built into $prefix" >&2
  echo "$prefix"
)
