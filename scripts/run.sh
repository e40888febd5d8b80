#!/usr/bin/env bash
# Builds the program, stages it into the program folder Kelvor_W/ at the
# repository root (outside the build tree) and starts it there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps.sh"
kw_install_deps

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKW_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target Kelvor_W actorder

"$root/scripts/stage.sh" "$build" "${KW_PROGRAM_FOLDER:-$root/Kelvor_W}"
exec "${KW_PROGRAM_FOLDER:-$root/Kelvor_W}/Kelvor_W" "$@"
