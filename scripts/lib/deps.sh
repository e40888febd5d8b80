# Installs the Debian packages the build and the tests need, when missing.
# Sourced by the commands in scripts/; safe to run again. Besides the
# compilers and libraries: Liberation Mono, the font fontconfig gives for the
# printing font "Courier New"; xdg-utils, whose xdg-open opens the pages in
# the desktop's text viewer; poppler-utils and CUPS with cups-pdf, which the
# tests read PDF files and print with; libxlsxwriter, which saves the reports
# as .xlsx, and python3-openpyxl and zlib, which the tests read them back with. Qt
# Charts draws the reports' charts; its CMake files need Qt OpenGL's, which
# its package does not pull in.
kw_install_deps() {
  local pkgs=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev
              qt6-charts-dev libqt6opengl6-dev
              libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev python3
              libxlsxwriter-dev python3-openpyxl zlib1g-dev
              clang clang-format libclang-rt-14-dev poppler-utils qt6-translations-l10n
              cups cups-client printer-driver-cups-pdf fonts-liberation xdg-utils "$@")
  local missing=()
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What the Windows programs need on top: the MinGW-w64 cross compiler, Wine
# under a Russian locale, GoogleTest's sources, Qt's host tools and Russian
# translations (Qt for MinGW itself is built from Debian's source package,
# windows-qt.sh), Tcl (which makes SQLite's amalgamation, windows-sqlite.sh),
# and for the smoke run of the window an X server, keyboard and clipboard
# tools, a screenshot tool and fonts to stand in for Windows'.
KW_WINDOWS_DEPS=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 googletest locales
                 qt6-base-dev-tools qt6-translations-l10n xz-utils tcl
                 xvfb xauth openbox wmctrl xdotool xclip x11-utils imagemagick fonts-dejavu-core fonts-liberation)
# zlib for MinGW, which libxlsxwriter for Windows is built with (windows-xlsx.sh).
KW_WINDOWS_DEPS+=(libz-mingw-w64-dev)
