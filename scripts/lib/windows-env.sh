# Shared by the Windows scripts (sourced): where Qt for MinGW is cached, and
# a fresh Wine prefix under the Russian locale.

# Qt for MinGW: the version of the Linux Qt, the options it is built with,
# and the cache folder named after both.
KW_QT_STAMP=.kelvor-qt-done
kw_qt_version() {
  local v
  v="$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)"
  v="${v#*:}"
  echo "${v%%+*}"
}
kw_qt_options() {
  echo "-DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF" \
       "-DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF" \
       "-DFEATURE_xml=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_tabletevent=OFF"
}
kw_qt_cache() { echo "${KW_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvor-qt}"; }
kw_qt_prefix() { echo "$(kw_qt_cache)/$(kw_qt_version)-mingw64-shared"; }
kw_qt_ready() {
  local stamp
  stamp="$(kw_qt_prefix)/$KW_QT_STAMP"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(kw_qt_options)" ]
}

# Wine: the launcher, a private Russian UTF-8 locale when the system has
# none, and a fresh prefix. kw_wine_setup SCRATCH LOCALE_DIR sets WINEPREFIX
# (SCRATCH/prefix), wine, wineserver and locale_env; run_wine runs a program
# under the Russian locale. The caller removes SCRATCH (kw_wine_cleanup).
kw_wine_setup() {
  local scratch="$1" locale_dir="$2"
  # Debian's wine64 has no launcher on PATH; the wine package adds one.
  wine="$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)"
  wineserver="$(command -v wineserver || echo /usr/lib/wine/wineserver64)"
  [ -x "$wine" ] || { echo "no Wine found" >&2; return 1; }

  # The companion's users run Windows in Russian: code page 1251 for the
  # ANSI functions' names and text. Wine takes it from the locale, and
  # needs a UTF-8 one for Russian file names; build it privately when the
  # system has none.
  locale_env=(LC_ALL=ru_RU.UTF-8)
  if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
    if [ ! -d "$locale_dir/ru_RU.UTF-8" ]; then
      mkdir -p "$locale_dir"
      localedef -i ru_RU -f UTF-8 "$locale_dir/ru_RU.UTF-8"
    fi
    locale_env+=(LOCPATH="$locale_dir")
  fi

  export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  echo "Setting up a Wine prefix in $WINEPREFIX"
  run_wine wineboot -i >/dev/null 2>&1
  # Windows hides only files with the hidden attribute, not names starting with ".".
  run_wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1
  # A fresh prefix has no fonts of its own: Debian's stand in for Windows'.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp /usr/share/fonts/truetype/dejavu/*.ttf "$fonts/" 2>/dev/null || true
  cp /usr/share/fonts/truetype/liberation/*.ttf "$fonts/" 2>/dev/null || true
}
run_wine() { env "${locale_env[@]}" "$wine" "$@"; }
kw_wine_cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$1"
}

# The window program's Windows build tree against Qt for MinGW at QT. The
# programs link the MinGW run-time as DLLs, as Qt's DLLs do, so one copy of
# the C++ library serves all of them.
kw_windows_app_configure() {
  local qt="$1" build="$2" root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  "$qt/bin/qt-cmake" -S "$root" -B "$build" -G Ninja --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Release \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_EXE_LINKER_FLAGS= -DKW_BUILD_BENCH=OFF >/dev/null
}

# The MinGW run-time DLLs, found where Debian's cross compiler keeps them.
kw_mingw_dll_dirs() {
  local gcc_dir
  gcc_dir="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
  echo "$gcc_dir /usr/x86_64-w64-mingw32/lib /usr/x86_64-w64-mingw32/bin"
}
# Copies into DEST every DLL the given files import, and what those import,
# found in Qt's bin folder or the MinGW run-time; Windows' own DLLs are
# found nowhere here and stay out.
kw_copy_dll_closure() {
  local qt="$1" dest="$2"
  shift 2
  local -a queue=("$@") dirs
  read -r -a dirs <<<"$qt/bin $(kw_mingw_dll_dirs)"
  while [ ${#queue[@]} -gt 0 ]; do
    local file="${queue[0]}" name dir
    queue=("${queue[@]:1}")
    while read -r name; do
      [ -e "$dest/$name" ] && continue
      for dir in "${dirs[@]}"; do
        if [ -f "$dir/$name" ]; then
          cp "$dir/$name" "$dest/"
          queue+=("$dest/$name")
          break
        fi
      done
    done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
  done
}
