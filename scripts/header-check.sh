#!/usr/bin/env bash
# Compiles every header of the tree on its own (the CMake target header-check) in build/ (or
# $QIV_BUILD_DIR), going on after a failure so that every header that fails is named.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${QIV_BUILD_DIR:-$root/build}"
[ -f "$build/build.ninja" ] || bash "$root/scripts/build.sh"
. "$root/scripts/ccache-env.sh"
status=0
cmake --build "$build" --target header-check -- -k 0 -j"$(nproc)" >"$build/header-check.log" 2>&1 || status=$?
if [ "$status" -eq 0 ]; then
  echo "每个头文件都能单独编译。"
else
  grep -v -E "^\[[0-9]+/[0-9]+\] " "$build/header-check.log"
  echo "这些头文件不能单独编译:"
  sed -n 's|^FAILED: .*header-check/\(.*\)\.cpp\.o *$|  \1|p' "$build/header-check.log"
fi
exit "$status"
