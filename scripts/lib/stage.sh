#!/usr/bin/env bash
# stage.sh BUILD_DIR PROGRAM_FOLDER: puts the executables into the program
# folder; shipped lists and the template are copied only when absent, so a
# list the user extended is never overwritten. Acts/ is never touched.
# The user's guide goes into Help/, its pictures made afresh from the window
# that was just built (kw_guide_shots, on Qt's offscreen platform).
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
mkdir -p "$dest/Help"
cp "$root"/doc/guide/*.html "$dest/Help/"
shots="$(find "$build/src" -maxdepth 2 -type f -name kw_guide_shots -perm -u+x | head -n 1)"
if [ -n "$shots" ]; then
  rm -rf "$dest/Help/img"
  QT_QPA_PLATFORM=offscreen "$shots" "$dest/Help/img" "$root/samples/SYS" 2>/dev/null
else
  echo "stage.sh: kw_guide_shots was not built; the guide goes without its pictures" >&2
fi
