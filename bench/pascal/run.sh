#!/usr/bin/env bash
# Runs each program of this folder in our Pascal dialect (qiv-script) and in Lua 5.4 side by side
# and prints the ratio of the best of three wall-clock times (ours / Lua); the bound is 1.5.
# bench_pascal (ctest -L bench) runs all six, native.pas included, in one process.
# Usage: bench/pascal/run.sh [path/to/qiv-script]   (default: build/tools/qiv-script/qiv-script)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool=${1:-$here/../../build/tools/qiv-script/qiv-script}
best() {
  local b=999999
  for _ in 1 2 3; do
    local t0 t1
    t0=$(date +%s%N); "$@" >/dev/null; t1=$(date +%s%N)
    local d=$(( (t1 - t0) / 1000 ))
    (( d < b )) && b=$d
  done
  echo "$b"
}
status=0
for pas in "$here"/*.pas; do
  name=$(basename "$pas" .pas)
  lua="$here/$name.lua"
  [ -f "$lua" ] || continue
  [ "$name" = native ] && continue # needs the bound object that bench_pascal provides
  ours_out=$("$tool" "$pas"); lua_out=$(lua5.4 "$lua")
  if [ "$ours_out" != "$lua_out" ]; then echo "$name: outputs differ ($ours_out / $lua_out)"; status=1; continue; fi
  ours=$(best "$tool" "$pas"); peer=$(best lua5.4 "$lua")
  ratio=$(awk -v a="$ours" -v b="$peer" 'BEGIN { printf "%.2f", a / b }')
  printf '%-8s ours %8d us  lua %8d us  ratio %s\n' "$name" "$ours" "$peer" "$ratio"
  awk -v r="$ratio" 'BEGIN { exit !(r > 1.5) }' && status=1
done
exit $status
