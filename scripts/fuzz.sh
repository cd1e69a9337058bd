#!/bin/bash
# Builds the libFuzzer targets (clang, ASan and UBSan) into build/fuzz and runs
# each for the given number of seconds, starting from its seed corpus in
# fuzz/corpus/. Prints the executions of each target and its findings; the
# inputs that broke a rule are kept in build/fuzz/findings/. Exits 1 when
# there is any finding.
#   scripts/fuzz.sh [seconds per target]   (default 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
"$root/scripts/build.sh" fuzz
findings="$root/build/fuzz/findings"
rm -rf "$findings"
mkdir -p "$findings"
work=$(mktemp -d "${TMPDIR:-/tmp}/qt-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
found=0
for target in payload_name payload_name_inverse value_filter presets key_scan; do
  # The inverse needs the payload compiler, a host tool of the native build.
  [ -x "$root/build/fuzz/fuzz/fuzz_$target" ] || { echo "fuzz_$target: not built"; continue; }
  # The seeds are copied: what the run adds stays out of the repository.
  mkdir -p "$work/$target"
  cp "$root/fuzz/corpus/$target/"* "$work/$target/"
  rc=0
  "$root/build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$findings/$target-" "$work/$target" >"$work/$target.log" 2>&1 || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log" | tail -1)
  crashes=$(ls "$findings" | grep -c "^$target-" || true)
  echo "fuzz_$target: ${runs:-0} executions in ${seconds} s, corpus $(ls "$work/$target" | wc -l) inputs, findings: $crashes"
  if [ "$rc" != 0 ] || [ "$crashes" != 0 ]; then
    found=1
    grep -E "ERROR|SUMMARY|Test unit written" "$work/$target.log" | head -5 || true
  fi
done
exit $found
