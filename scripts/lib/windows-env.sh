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

# kw_deb_src_lines [ETC_APT]: the machine's own Debian package sources (of
# ETC_APT, default /etc/apt) as one-line deb-src entries, so the source
# packages come from whatever mirror the machine uses. Reads the deb822 files
# sources.list.d/*.sources (Types, URIs, Suites, Components, Signed-By;
# Enabled: no is left out) and the one-line "deb" entries of sources.list and
# sources.list.d/*.list.
kw_deb_src_lines() {
  local etc="${1:-/etc/apt}" f
  shopt -s nullglob
  for f in "$etc"/sources.list.d/*.sources; do
    awk '
      function flush(   n, i, j, opts, uris, suites, k) {
        for (k in v) { gsub(/[ \t]+/, " ", v[k]); sub(/^ /, "", v[k]); sub(/ $/, "", v[k]) }
        if (v["Types"] ~ /(^| )deb( |$)/ && tolower(v["Enabled"]) != "no") {
          opts = (v["Signed-By"] ~ /^\/[^ ]*$/) ? "[signed-by=" v["Signed-By"] "] " : ""
          n = split(v["URIs"], uris, " "); split(v["Suites"], suites, " ")
          for (i = 1; i <= n; i++)
            for (j = 1; j in suites; j++)
              print "deb-src " opts uris[i] " " suites[j] (suites[j] ~ /\/$/ ? "" : " " v["Components"])
        }
        split("", v); field = ""
      }
      /^#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]/ { if (field != "") v[field] = v[field] " " $0; next }  # a folded field
      {
        field = $1; sub(/:$/, "", field)
        value = $0; sub(/^[^:]*:/, "", value); v[field] = value
      }
      END { flush() }
    ' "$f"
  done
  for f in "$etc"/sources.list "$etc"/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$f"
  done
  shopt -u nullglob
}

# kw_fetch_deb_source PACKAGE VERSION WORK: Debian's source package PACKAGE
# downloaded into WORK (VERSION, or the newest the sources hold when that one
# is gone), through apt with a private sources list (the machine's own sources
# as deb-src lines, kw_deb_src_lines) and lists folder under WORK, so the
# system's apt configuration is left as it is; apt checks the files against
# the signed index.
kw_fetch_deb_source() {
  local pkg="$1" version="$2" work="$3" apt_dir="$3/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts"
  kw_deb_src_lines >"$apt_dir/sources.list"
  [ -s "$apt_dir/sources.list" ] ||
    { echo "no Debian package sources found in /etc/apt to fetch $pkg's source from" >&2; return 1; }
  local apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
                  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=")
  # apt's download user cannot write into root's cache folder.
  [ "$(id -u)" -eq 0 ] && apt_opts+=(-o APT::Sandbox::User=root)
  echo "Fetching Debian's $pkg $version source" >&2
  apt-get "${apt_opts[@]}" -qq update || return 1
  (cd "$work" && { apt-get "${apt_opts[@]}" -qq source --download-only "$pkg=$version" ||
                   apt-get "${apt_opts[@]}" -qq source --download-only "$pkg"; })
}
# kw_unpack_once TAR WORK SRC: TAR unpacked into WORK, where it makes SRC,
# unless a finished unpacking is there already (its mark, SRC/.unpacked).
kw_unpack_once() {
  local tar="$1" work="$2" src="$3"
  [ -f "$src/.unpacked" ] && return 0
  rm -rf "$src"
  echo "Unpacking $(basename "$tar")" >&2
  tar -xf "$tar" -C "$work" && touch "$src/.unpacked"
}

# Wine: the launcher, a private Russian UTF-8 locale when the system has
# none, and a fresh prefix. kw_wine_setup SCRATCH LOCALE_DIR sets WINEPREFIX
# (SCRATCH/prefix), wine, wineserver and wine_env; run_wine runs a program
# under the Russian locale, with a home of its own in SCRATCH (Wine writes
# menu entries and caches there). The caller removes SCRATCH (kw_wine_cleanup).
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
  wine_env=(LC_ALL=ru_RU.UTF-8)
  if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
    if [ ! -d "$locale_dir/ru_RU.UTF-8" ]; then
      mkdir -p "$locale_dir"
      localedef -i ru_RU -f UTF-8 "$locale_dir/ru_RU.UTF-8"
    fi
    wine_env+=(LOCPATH="$locale_dir")
  fi
  mkdir -p "$scratch/home"
  wine_env+=(HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config"
             XDG_DATA_HOME="$scratch/home/.local/share" XDG_CACHE_HOME="$scratch/home/.cache")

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
run_wine() { env "${wine_env[@]}" "$wine" "$@"; }
kw_wine_cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$1"
}

# The window program's Windows build tree against Qt for MinGW at QT, with
# any further CMake options. The programs link the MinGW run-time as DLLs,
# as Qt's DLLs do, so one copy of the C++ library serves all of them.
kw_windows_app_configure() {
  local qt="$1" build="$2" root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  "$qt/bin/qt-cmake" -S "$root" -B "$build" -G Ninja --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Release \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_EXE_LINKER_FLAGS= -DKW_BUILD_BENCH=OFF "${@:3}" >/dev/null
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
