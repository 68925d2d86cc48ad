#!/usr/bin/env bash
# The sanitizer leg's unit tests: every test of the README's test command once more, in the Debug
# build of build-asan (clang, AddressSanitizer and UndefinedBehaviorSanitizer, assertions on), with
# the server tests on a throwaway PostgreSQL cluster as scripts/test.sh runs them. A sanitizer
# finding ends the test program, so the test fails. Arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
. "$root/scripts/asan-setup.sh"
QIV_BUILD_DIR="$asan_build" exec bash "$root/scripts/test.sh" "$@"
