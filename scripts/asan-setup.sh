# Sourced by the sanitizer leg's scripts (sanitize.sh, fuzz.sh); $root is the tree's root.
# Configures, once, the Debug build in build-asan (or $QIV_ASAN_BUILD_DIR) with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, fuzz targets included and benchmarks left out,
# and sets what the sanitizers read at run time. Sets $asan_build.
asan_build="${QIV_ASAN_BUILD_DIR:-$root/build-asan}"

# Stop at the first finding of any kind; a program that stops so fails its test. Strict string
# checks stay off: they take every strndup of a buffer without a terminating zero for an overflow,
# and the X keyboard library does that, correctly, as each program connects to an X display.
export ASAN_OPTIONS="halt_on_error=1:handle_abort=1:detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:report_error_type=1"
# Leaks are findings. What Qt keeps for the whole process mostly stays reachable from its globals,
# which LeakSanitizer does not count; the exceptions are named, with their reasons, in lsan.supp.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
if ! command -v llvm-symbolizer >/dev/null 2>&1; then
  for s in /usr/lib/llvm-*/bin/llvm-symbolizer; do
    [ -x "$s" ] && export ASAN_SYMBOLIZER_PATH="$s"
  done
fi

if [ ! -f "$asan_build/build.ninja" ]; then
  cmake -S "$root" -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_COMPILER=clang++ -DQIV_BUILD_FUZZ=ON -DQIV_BUILD_BENCH=OFF
fi
