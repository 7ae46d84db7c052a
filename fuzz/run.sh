#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz preset and runs every fuzz target for a bounded time from a copy of its seed
# corpus, so that the corpora under the build directory and the work tree stay as they are.
# Fails when any target crashes or breaks an invariant; the input that did it is kept and shown.
#
#   fuzz/run.sh [SECONDS_PER_TARGET]     (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${1:-60}
targets=(record area_text area_dbase hamlog_db adif hamlog_csv adi_read adi_parallel adx_read)

cmake --preset fuzz
cmake --build --preset fuzz

work=$(mktemp -d "${TMPDIR:-/tmp}/logxfer-fuzz-run-XXXXXX")
failed=()
for target in "${targets[@]}"; do
  dir="$work/$target"
  mkdir -p "$dir"
  cp -r "build/fuzz/fuzz/corpus/$target" "$dir/corpus"
  echo "== fuzz_$target for ${seconds}s"
  # Inputs up to 4 KiB; the larger seeds (the 8,000-line tables) run whole in the replay tests.
  if (cd "$dir" && "$root/build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" \
        -max_len=4096 -print_final_stats=1 -artifact_prefix="$dir/" corpus >"$dir/log" 2>&1); then
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$dir/log" || true
  else
    failed+=("$target")
    tail -n 60 "$dir/log"
    for artifact in "$dir"/crash-* "$dir"/leak-* "$dir"/timeout-* "$dir"/oom-*; do
      [ -e "$artifact" ] || continue
      echo "-- input kept as $artifact:"
      od -A d -t x1 "$artifact" | head -n 40
    done
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]} (inputs and logs in $work)"
  exit 1
fi
rm -rf "$work"
echo "fuzzing: ${#targets[@]} targets ran ${seconds}s each without a failure"
