#!/usr/bin/env bash
# The sanitizer leg's fuzzing: builds the fuzz targets in build-asan (see asan-setup.sh), writes
# their first corpus with qiv_fuzz_seeds and runs every target for $QIV_FUZZ_SECONDS (30) seconds,
# all at once. A crash, a sanitizer finding, a leak, an input slower than 20 s, a single
# allocation above 257 MiB or more than 2 GiB in use is a finding: the run fails and prints, for
# each, the end of the target's log (the stack) and the input in base64. Rejecting an input with
# one of the system's own exceptions is not a finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
. "$root/scripts/asan-setup.sh"
QIV_BUILD_DIR="$asan_build" bash "$root/scripts/build.sh"

seconds="${QIV_FUZZ_SECONDS:-30}"
work="$asan_build/fuzz"
rm -rf "$work/corpus" "$work/findings" "$work/logs"
mkdir -p "$work/findings" "$work/logs"
export QT_QPA_PLATFORM=offscreen
"$work/qiv_fuzz_seeds" "$work/corpus" "$root"

# One build may take 256 MiB (kMaxBuildBytes); its container adds a few bytes of its own.
limits=(-timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=257)
# Inputs longer than the default: a stored mail message whose raw text nests thousands of parts deep
# (its seed "nested-deep" is about 340 KB); a whole script, as the script tests hold them or as
# choices for the script writer's longest.
declare -A max_len=([fuzz_mail_data]=524288 [fuzz_script_run]=16384)
# Slower inputs than the default: a script test's own script that paints a memo line at its bound runs
# for tens of seconds under the sanitizers on a busy machine.
declare -A timeout=([fuzz_script_run]=60)
pids=()
names=()
for target in "$work"/bin/fuzz_*; do
  name=$(basename "$target")
  mkdir -p "$work/corpus/$name"
  extra=()
  [ -n "${max_len[$name]:-}" ] && extra=(-max_len="${max_len[$name]}")
  [ -n "${timeout[$name]:-}" ] && extra+=(-timeout="${timeout[$name]}")
  "$target" "${limits[@]}" "${extra[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/findings/$name-" "$work/corpus/$name" >"$work/logs/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/logs/$name.log")
    echo "$name: 没有发现问题（${runs:-?} 次输入）"
    # The script runner says how much of the script API it reached.
    sed -n 's/^reach: /  /p' "$work/logs/$name.log" | tail -n 1
    continue
  fi
  failed=1
  echo "$name: 发现问题（日志 $work/logs/$name.log）"
  found=0
  for input in "$work/findings/$name"-*; do
    [ -f "$input" ] || continue
    found=1
    echo "输入 $(basename "$input") ($(stat -c %s "$input") 字节, base64):"
    base64 -w 0 "$input"
    echo
    # Once more on that input alone, with the target's own limits: the report without the fuzzing
    # around it.
    again=()
    [ -n "${timeout[$name]:-}" ] && again=(-timeout="${timeout[$name]}")
    "$work/bin/$name" "${limits[@]}" "${again[@]}" "$input" 2>&1 | grep -v -E '^(INFO|Running|Executed|MS:|\*\*\*)' | head -n 80 || true
  done
  [ "$found" -eq 1 ] || tail -n 60 "$work/logs/$name.log"
done
exit "$failed"
