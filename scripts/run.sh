#!/usr/bin/env bash
# Builds the program, stages it into the program folder Kelvor_W/ at the
# repository root (outside the build tree) and starts it there.
# --stage-only: build and stage, but do not start the window.
set -euo pipefail
start=1
if [ "${1:-}" = "--stage-only" ]; then
  start=0
  shift
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/deps.sh"
kw_install_deps

build="$root/build/release"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release

folder="${KW_PROGRAM_FOLDER:-$root/Kelvor_W}"
"$root/scripts/lib/stage.sh" "$build" "$folder"
echo "Program folder: $folder"
[ "$start" = 1 ] || exit 0
exec "$folder/Kelvor_W" "$@"
