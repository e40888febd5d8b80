# SQLite for the Windows build (sourced by windows-build.sh and windows-test.sh):
# the register index keeps its entries with it. Built with the MinGW-w64
# toolchain as a static library from Debian's own source package of the SQLite
# the Linux build uses (Debian's patches applied), fetched like Qt's through a
# private deb-src list made from the machine's own package sources, and cached
# outside the repository. Without the cache the Windows programs are built
# without the index (the register then reads every folder), and say so.
#
# KW_SQLITE_CACHE  cache root (default ~/.cache/kelvor-sqlite)

KW_SQLITE_STAMP=.kelvor-sqlite-done
kw_sqlite_version() {
  local v
  v="$(dpkg-query -W -f='${Version}' libsqlite3-dev 2>/dev/null || true)"
  echo "${v:-none}"
}
# What the library is built with; a cache made otherwise is made again.
kw_sqlite_options() {
  echo "-O2 -DSQLITE_THREADSAFE=1 -DSQLITE_DEFAULT_FOREIGN_KEYS=0 -DSQLITE_OMIT_LOAD_EXTENSION"
}
kw_sqlite_cache() { echo "${KW_SQLITE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvor-sqlite}"; }
kw_sqlite_prefix() { echo "$(kw_sqlite_cache)/$(kw_sqlite_version)-mingw64-static"; }
kw_sqlite_ready() {
  local stamp
  stamp="$(kw_sqlite_prefix)/$KW_SQLITE_STAMP"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(kw_sqlite_options)" ]
}

# The cache variables that point a MinGW build tree at the cached SQLite, or
# away from any when it is absent (a tree configured with it before forgets it).
kw_sqlite_cmake_args() {
  local p
  if kw_sqlite_ready; then
    p="$(kw_sqlite_prefix)"
    echo "-DSQLite3_INCLUDE_DIR=$p/include -DSQLite3_LIBRARY=$p/lib/libsqlite3.a"
  else
    echo "-DSQLite3_INCLUDE_DIR=SQLite3_INCLUDE_DIR-NOTFOUND -DSQLite3_LIBRARY=SQLite3_LIBRARY-NOTFOUND"
  fi
}

# Says what a build without the cache lacks.
kw_sqlite_note() {
  kw_sqlite_ready ||
    echo "NOTE: no SQLite for MinGW at $(kw_sqlite_prefix): the Windows programs are built without the" \
      "register index (the register reads every folder) and its tests are skipped; scripts/windows-build.sh builds it" >&2
}

# Builds SQLite for MinGW into the cache unless it is there (about a minute);
# runs in a subshell, fails without leaving a stamp.
kw_sqlite_build() (
  set -euo pipefail
  kw_sqlite_ready && { echo "SQLite for MinGW: reusing $(kw_sqlite_prefix)" >&2; return 0; }
  local root version upstream cache work prefix apt_dir dsc src
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  source "$root/scripts/lib/windows-env.sh"  # kw_deb_src_lines
  version="$(kw_sqlite_version)"
  [ "$version" != none ] || { echo "libsqlite3-dev is not installed" >&2; return 1; }
  upstream="${version#*:}"
  upstream="${upstream%%-*}"
  cache="$(kw_sqlite_cache)"
  work="$cache/work-$version"
  prefix="$(kw_sqlite_prefix)"
  mkdir -p "$work"
  dsc="$(ls "$work"/sqlite3_*.dsc 2>/dev/null | head -n 1 || true)"
  if [ -z "$dsc" ]; then
    kw_fetch_deb_source sqlite3 "$version" "$work" || return 1
    dsc="$(ls "$work"/sqlite3_*.dsc | head -n 1)"
  fi
  src="$work/src"
  if [ ! -f "$src/.unpacked" ]; then
    rm -rf "$src"
    # Unpacked with Debian's patches (its security fixes among them).
    (cd "$work" && dpkg-source --no-check -x "$dsc" src >/dev/null)
    touch "$src/.unpacked"
  fi
  # The amalgamation (sqlite3.c, sqlite3.h) is made on this machine (its
  # generators are host programs and Tcl scripts), then compiled for Windows.
  local host="$work/host"
  if [ ! -f "$host/sqlite3.c" ]; then
    rm -rf "$host"
    mkdir -p "$host"
    echo "Making SQLite $upstream's amalgamation (log $work/amalgamation.log)" >&2
    (cd "$host" && "$src/configure" --disable-tcl >"$work/amalgamation.log" 2>&1 &&
      nice -n 10 make -j 4 sqlite3.c >>"$work/amalgamation.log" 2>&1) ||
      { tail -n 30 "$work/amalgamation.log" >&2; return 1; }
  fi
  local out="$work/mingw"
  rm -rf "$out" "$prefix"
  mkdir -p "$out" "$prefix/include" "$prefix/lib"
  read -r -a options <<<"$(kw_sqlite_options)"
  echo "Compiling SQLite $upstream for MinGW" >&2
  nice -n 10 x86_64-w64-mingw32-gcc-posix "${options[@]}" -c "$host/sqlite3.c" -o "$out/sqlite3.o"
  x86_64-w64-mingw32-ar rcs "$prefix/lib/libsqlite3.a" "$out/sqlite3.o"
  cp "$host/sqlite3.h" "$src/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
    cp "$host/sqlite3.h" "$prefix/include/"
  # The notice that travels with the programs: SQLite is in the public domain.
  cp "$src/debian/copyright" "$prefix/COPYRIGHT-debian.txt"
  echo "$upstream" >"$prefix/VERSION"
  kw_sqlite_options >"$prefix/$KW_SQLITE_STAMP"
  echo "SQLite for MinGW built into $prefix" >&2
)

# Puts SQLite's notice into a portable folder's LICENSES\ (the library is
# inside the .exe files, linked statically).
kw_sqlite_ship() {
  local folder="$1" p
  kw_sqlite_ready || return 0
  p="$(kw_sqlite_prefix)"
  mkdir -p "$folder/LICENSES"
  {
    echo "Kelvor_W.exe and actorder.exe contain SQLite $(cat "$p/VERSION") (https://sqlite.org),"
    echo "built from Debian's source package sqlite3 $(kw_sqlite_version), linked statically."
    echo "SQLite is in the public domain. Its authors' dedication:"
    echo
    echo "  The author disclaims copyright to this source code. In place of"
    echo "  a legal notice, here is a blessing:"
    echo
    echo "    May you do good and not evil."
    echo "    May you find forgiveness for yourself and forgive others."
    echo "    May you share freely, never taking more than you give."
    echo
    echo "Debian's copyright file of the package follows."
    echo
    cat "$p/COPYRIGHT-debian.txt"
  } | sed 's/$/\r/' >"$folder/LICENSES/SQLite.txt"
}
