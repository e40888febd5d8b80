#!/usr/bin/env bash
# Cross-builds the core, actorder.exe and the core tests for 64-bit Windows
# with MinGW-w64 and runs the tests under Wine, headless, in a fresh Wine
# prefix that is thrown away afterwards. Fails when a test fails.
# KW_WINDOWS_BUILD names the build folder (default build/windows).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps.sh"
kw_install_deps g++-mingw-w64-x86-64-posix wine64 googletest locales

build="${KW_WINDOWS_BUILD:-$root/build/windows}"
suites=(util_tests core_tests cli_tests ini_profile_tests)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DKW_BUILD_APP=OFF -DKW_BUILD_BENCH=OFF >/dev/null
# The robustness suite is left out: it kills processes with signals and
# mounts file systems, which it does on POSIX only.
cmake --build "$build" --target actorder kw_test_helper "${suites[@]}"

# Debian's wine64 has no launcher on PATH; the wine package adds one.
wine="$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)"
wineserver="$(command -v wineserver || echo /usr/lib/wine/wineserver64)"
[ -x "$wine" ] || { echo "no Wine found" >&2; exit 1; }

# The companion's users run Windows in Russian: code page 1251 for the
# profile functions' names and text. Wine takes it from the locale, and
# needs a UTF-8 one for Russian file names; build it privately when the
# system has none.
locale_env=(LC_ALL=ru_RU.UTF-8)
if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
  if [ ! -d "$build/locale/ru_RU.UTF-8" ]; then
    mkdir -p "$build/locale"
    localedef -i ru_RU -f UTF-8 "$build/locale/ru_RU.UTF-8"
  fi
  locale_env+=(LOCPATH="$build/locale")
fi
run_wine() { env "${locale_env[@]}" "$wine" "$@"; }

scratch="$(mktemp -d "${TMPDIR:-/tmp}/kw-wine.XXXXXX")"
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

echo "Setting up a Wine prefix in $WINEPREFIX"
run_wine wineboot -i >/dev/null 2>&1
# Windows hides only files with the hidden attribute, not names starting with ".".
run_wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1
# A drive whose root the tests may fill (the drive probe writes to a root).
mkdir -p "$scratch/drive"
ln -s "$scratch/drive" "$WINEPREFIX/dosdevices/k:"
export KW_TEST_DRIVE=K

failed=()
mkdir -p "$scratch/run"
for suite in "${suites[@]}"; do
  log="$scratch/$suite.log"
  status=0
  (cd "$scratch/run" && run_wine "$build/tests/$suite.exe") >"$log" 2>&1 || status=$?
  sed -i 's/\r$//' "$log"  # the console's text mode ends lines in CR LF
  echo "== $suite.exe (Wine)"
  grep -aE '^\[(==========\] .* ran|  PASSED  \]|  FAILED  \]|  SKIPPED \]|  INFO    \])|^ +(ours|system) +"' \
    "$log" || true
  if [ "$status" -ne 0 ]; then
    failed+=("$suite")
    grep -aB2 -A12 'Failure$' "$log" | head -200 || true
    tail -n 5 "$log"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "Windows tests failed under Wine: ${failed[*]}" >&2
  exit 1
fi
echo "Windows tests passed under Wine."
