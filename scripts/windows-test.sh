#!/usr/bin/env bash
# Cross-builds the core, actorder.exe and the core tests for 64-bit Windows
# with MinGW-w64 and runs the tests under Wine, headless, in a fresh Wine
# prefix that is thrown away afterwards. Fails when a test fails.
# KW_WINDOWS_BUILD names the build folder (default build/windows).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/deps.sh"
source "$root/scripts/lib/windows-env.sh"
source "$root/scripts/lib/windows-xlsx.sh"
source "$root/scripts/lib/windows-sqlite.sh"
kw_install_deps "${KW_WINDOWS_DEPS[@]}"

build="${KW_WINDOWS_BUILD:-$root/build/windows}"
suites=(util_tests core_tests cli_tests ini_profile_tests)

# libxlsxwriter for MinGW when cached (windows-build.sh builds it); without
# it actorder.exe refuses --xlsx, saying so, and its own check is skipped.
xlsx_prefix=""
kw_xlsx_ready && xlsx_prefix="$(kw_xlsx_prefix)"
# The register index's SQLite from its cache (never built here), or none.
read -r -a sqlite_args <<<"$(kw_sqlite_cmake_args)"
(cd "$root" && cmake --preset windows -B "$build" -DKW_XLSX_PREFIX="$xlsx_prefix" "${sqlite_args[@]}" >/dev/null)
kw_sqlite_note
# The robustness suite is left out: it kills processes with signals and
# mounts file systems, which it does on POSIX only.
cmake --build "$build" -j 4 --target actorder kw_test_helper "${suites[@]}"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/kw-wine.XXXXXX")"
trap 'kw_wine_cleanup "$scratch"' EXIT
export DISPLAY=
kw_wine_setup "$scratch" "$build/locale"
# A drive whose root the tests may fill (the drive probe writes to a root).
mkdir -p "$scratch/drive"
ln -s "$scratch/drive" "$WINEPREFIX/dosdevices/k:"
export KW_TEST_DRIVE=K

failed=()
mkdir -p "$scratch/run"
# run_suite NAME EXE [ARGS...]: runs one test program under Wine; one that
# has not ended after ten minutes fails.
run_suite() {
  local suite="$1" exe="$2" log="$scratch/$1.log" status=0
  shift 2
  (cd "$scratch/run" && timeout 600 env "${wine_env[@]}" "$wine" "$exe" "$@") >"$log" 2>&1 ||
    status=$?
  sed -i 's/\r$//' "$log"  # the console's text mode ends lines in CR LF
  echo "== $suite.exe (Wine)"
  grep -aE '^\[(==========\] .* ran|  PASSED  \]|  FAILED  \]|  SKIPPED \]|  INFO    \])|^ +(ours|system) +"' \
    "$log" || true
  if [ "$status" -ne 0 ]; then
    failed+=("$suite")
    grep -aB2 -A12 'Failure$' "$log" | head -200 || true
    tail -n 5 "$log"
  fi
}
for suite in "${suites[@]}"; do
  run_suite "$suite" "$build/tests/$suite.exe"
done

# actorder.exe --xlsx under Wine: every cell of its workbooks read back
# (openpyxl, on Linux) and compared with its own JSON, as ctest's xlsx_check
# does for the Linux build.
if [ -n "$xlsx_prefix" ]; then
  echo "== actorder.exe --xlsx (Wine): workbooks against their JSON"
  python=python3
  /usr/bin/python3 -c 'import openpyxl' 2>/dev/null && python=/usr/bin/python3
  status=0
  (cd "$scratch/run" && KW_XLSX_CHECK_RUNNER="$(printf '%q ' env "${wine_env[@]}" "$wine")" \
    "$python" "$root/tests/cli/xlsx_check.py" "$build/src/actorder.exe" "$root/tests/data/register" \
    "$scratch/xlsx-check") || status=$?
  [ "$status" -eq 77 ] && echo "SKIPPED: the check of actorder.exe --xlsx, because python3-openpyxl is missing"
  [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && failed+=(xlsx_check)
else
  echo "SKIPPED: actorder.exe --xlsx under Wine, because the libxlsxwriter for MinGW cache at" \
    "$(kw_xlsx_prefix) is absent (actorder.exe was built without .xlsx and refuses it, which" \
    "cli_tests checks); build it with scripts/windows-build.sh"
fi

# The window: its own test suite on Qt's offscreen platform, then the real
# portable program on an X server. Both need Qt for MinGW, which CI never
# builds (half an hour and more).
window_tests=skipped
if kw_qt_ready; then
  window_tests=run
  qt="$(kw_qt_prefix)"
  "$root/scripts/windows-build.sh"
  app_build="${KW_WINDOWS_APP_BUILD:-$root/build/windows-app}"
  cmake --build "$app_build" -j 4 --target app_tests
  tests_dir="$app_build/tests/app"
  # As the program is shipped: Qt's DLLs beside the tests, the platform
  # plugin in "platforms" below them.
  mkdir -p "$tests_dir/platforms"
  cp "$qt/plugins/platforms/qoffscreen.dll" "$tests_dir/platforms/"
  kw_copy_dll_closure "$qt" "$tests_dir" "$tests_dir/app_tests.exe" "$tests_dir/platforms/qoffscreen.dll"
  # Wine passes no QT_* variable from here to the program: Windows' own
  # environment in the prefix carries the font folder for Qt's offscreen
  # platform (the tests choose that platform themselves). Wine's null
  # display driver gives Windows its windows without an X server.
  run_wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d 'C:\windows\Fonts' /f >/dev/null 2>&1
  run_wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  "$wineserver" -k >/dev/null 2>&1 || true  # the driver is chosen when Wine starts
  mkdir -p "$tests_dir/translations"
  cp /usr/share/qt6/translations/qtbase_ru.qm "$tests_dir/translations/"
  run_suite app_tests "$tests_dir/app_tests.exe"
  "$root/scripts/lib/windows-smoke.sh" || failed+=(windows-smoke)
else
  echo "SKIPPED: the window's Windows tests (app_tests.exe under Wine, smoke run of Kelvor_W.exe)" \
    "because the Qt for MinGW cache at $(kw_qt_prefix) is absent; build it with scripts/windows-build.sh"
fi

kw_sqlite_ready ||
  echo "SKIPPED: the register index's Windows tests because the SQLite for MinGW cache at" \
    "$(kw_sqlite_prefix) is absent; build it with scripts/windows-build.sh"
if [ ${#failed[@]} -ne 0 ]; then
  echo "Windows tests failed under Wine: ${failed[*]}" >&2
  exit 1
fi
if [ "$window_tests" = run ]; then
  echo "Windows tests passed under Wine."
else
  echo "Windows core tests passed under Wine; the window's Windows tests were SKIPPED (see above)."
fi
