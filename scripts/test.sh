#!/usr/bin/env bash
# Builds everything and runs every test, headless. Installs what is missing.
# --quick: one build and its ctest only (no sanitizers, fuzzing or Wine), for
# the inner loop.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
quick=0
if [ "${1:-}" = "--quick" ]; then
  quick=1
  shift
fi
source "$root/scripts/deps.sh"
kw_install_deps

export QT_QPA_PLATFORM=offscreen
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
[ "$quick" = 1 ] && exit 0

# The sources as scripts/format.sh leaves them.
"$root/scripts/format.sh" --check

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer
# (leak checks included), at -O1 to keep the pass short.
asan="$root/build/asan"
cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DKW_SANITIZE=ON >/dev/null
cmake --build "$asan"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$asan" --output-on-failure -j "$(nproc)"

# A short fuzzing pass over every target (kept regressions replayed first).
"$root/scripts/fuzz.sh" 5

# The core and its tests cross-built for Windows and run under Wine.
"$root/scripts/windows-test.sh"
