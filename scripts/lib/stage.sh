#!/usr/bin/env bash
# stage.sh BUILD_DIR PROGRAM_FOLDER: puts the executables into the program
# folder; shipped lists and the template are copied only when absent, so a
# list the user extended is never overwritten. Acts/ is never touched.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$1"
dest="$2"
mkdir -p "$dest/!SYS"
for exe in Kelvor_W actorder; do
  src="$(find "$build/src" -maxdepth 2 -type f -name "$exe" -perm -u+x | head -n 1)"
  [ -n "$src" ] && install -m 755 "$src" "$dest/$exe"
done
for f in "$root"/samples/SYS/*; do
  [ -e "$f" ] || continue
  target="$dest/!SYS/$(basename "$f")"
  [ -e "$target" ] || cp "$f" "$target"
done
