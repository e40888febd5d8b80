#!/usr/bin/env bash
# Builds everything and runs every test, headless. Installs what is missing.
# Every step runs even when one before it failed (a step that needs a failed
# build is skipped, saying so); a summary line per step ends the run, and the
# exit code is non-zero when any step failed.
# --quick: the dev build and its ctest only (no sanitizers, fuzzing or Wine),
# for the inner loop.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
quick=0
if [ "${1:-}" = "--quick" ]; then
  quick=1
  shift
fi
source "$root/scripts/lib/deps.sh"
if [ "$quick" = 1 ]; then
  kw_install_deps
else
  kw_install_deps "${KW_WINDOWS_DEPS[@]}"
fi || { echo "could not install the dependencies" >&2; exit 1; }

export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"
logs="$root/build/test-logs"
mkdir -p "$logs"
summary=()
failed=0

# step NAME COMMAND...: runs one step and notes how it went and how long it took.
step() {
  local name="$1" start=$SECONDS status=0
  shift
  echo "==== $name"
  "$@" || status=$?
  note "$name" "$status" $((SECONDS - start))
  return "$status"
}
# note NAME STATUS SECONDS
note() {
  if [ "$2" -eq 0 ]; then
    summary+=("passed   $1 ($3 s)")
  else
    summary+=("FAILED   $1 ($3 s, exit $2)")
    failed=1
  fi
}
skipped() { summary+=("skipped  $1: $2"); }

built=0
step "build (dev preset)" bash -c 'cmake --preset dev >/dev/null && cmake --build --preset dev' && built=1
if [ "$built" = 1 ]; then
  step "ctest (dev)" ctest --preset dev -j "$jobs"
else
  skipped "ctest (dev)" "the dev build failed"
fi

if [ "$quick" = 0 ]; then
  step "format check" "$root/scripts/format.sh" --check

  # The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer
  # (leak checks included). The Windows stage (MinGW build, tests under Wine)
  # runs beside its ctest, whose longest tests wait on child processes.
  asan_built=0
  step "build (asan preset)" bash -c 'cmake --preset asan >/dev/null && cmake --build --preset asan' &&
    asan_built=1

  windows_log="$logs/windows.log"
  windows_start=$SECONDS
  "$root/scripts/windows-test.sh" >"$windows_log" 2>&1 &
  windows_pid=$!
  echo "==== Windows (MinGW, Wine) started beside the sanitizer tests; log $windows_log"

  if [ "$asan_built" = 1 ]; then
    step "ctest (asan)" ctest --preset asan -j "$jobs"
  else
    skipped "ctest (asan)" "the asan build failed"
  fi

  windows_status=0
  wait "$windows_pid" || windows_status=$?
  echo "==== Windows (MinGW, Wine), its log:"
  cat "$windows_log"
  note "Windows (MinGW build, tests under Wine)" "$windows_status" $((SECONDS - windows_start))
  # The window's Windows tests need the Qt for MinGW cache, which CI does not build.
  if skip_line="$(grep -m1 '^SKIPPED: ' "$windows_log")"; then
    skipped "the window's Windows tests" "${skip_line#SKIPPED: }"
  fi

  # A short fuzzing pass over every target (kept regressions replayed first).
  step "fuzzing (5 s a target)" "$root/scripts/fuzz.sh" 5
fi

echo
echo "==== Summary (${SECONDS} s in all)"
printf '%s\n' "${summary[@]}"
exit "$failed"
