#!/usr/bin/env bash
# fuzz.sh [SECONDS]: builds the libFuzzer targets of fuzz/ with clang and runs
# each for SECONDS (default 10). Kept regressions (fuzz/regressions/TARGET/)
# are replayed first and must pass. A new crash stops the script; its input
# is in build/fuzz/artifacts/TARGET/, to be kept under fuzz/regressions/TARGET/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-10}"
source "$root/scripts/lib/deps.sh"
kw_install_deps

build="$root/build/fuzz"
(cd "$root/fuzz" && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz)

targets=(ini table lists form dates reports)
for t in "${targets[@]}"; do
  bin="$build/fuzz_$t"
  shopt -s nullglob
  kept=("$root/fuzz/regressions/$t"/*)
  shopt -u nullglob
  if [ ${#kept[@]} -gt 0 ]; then
    echo "== $t: replaying ${#kept[@]} kept regressions"
    "$bin" "${kept[@]}" >"$build/replay-$t.log" 2>&1 || { cat "$build/replay-$t.log"; exit 1; }
  fi
  # New finds go to the build tree; the seeds in the repository stay as they are.
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t"
  echo "== $t: fuzzing for ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$t/" "$build/corpus/$t" "$root/fuzz/corpus/$t" \
      >"$build/fuzz-$t.log" 2>&1; then
    tail -n 60 "$build/fuzz-$t.log"
    echo "fuzz_$t failed; keep the input from $build/artifacts/$t/ in fuzz/regressions/$t/" >&2
    exit 1
  fi
  grep -E "^(stat::number_of_executed_units|#[0-9]+ +DONE)" "$build/fuzz-$t.log" || true
done
echo "All fuzz targets ran clean."
