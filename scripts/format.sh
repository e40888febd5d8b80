#!/usr/bin/env bash
# Formats every C++ source of the tree in place with the project's .clang-format.
# --check: changes nothing, names each file that is not formatted and fails then.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if ! command -v clang-format >/dev/null; then
  source "$root/scripts/lib/deps.sh"
  kw_install_deps
fi
case "${1:-}" in
  ""|--check) ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac
if [ "${1:-}" = "--check" ]; then
  unformatted=()
  while IFS= read -r -d '' f; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
  done < <(git ls-files -z '*.cpp' '*.h')
  if [ ${#unformatted[@]} -ne 0 ]; then
    printf 'not formatted: %s\n' "${unformatted[@]}" >&2
    echo "${#unformatted[@]} file(s) not formatted; run scripts/format.sh" >&2
    exit 1
  fi
  echo "Every source is formatted."
  exit 0
fi
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
