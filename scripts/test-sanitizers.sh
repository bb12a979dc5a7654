#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (-DPV_SANITIZE=ON) into ./build-asan (or $PV_BUILD_DIR) and runs the whole
# test suite there, leaks included. The system libraries' own leaks are
# suppressed by tests/sanitizers/lsan.supp; a finding of ours fails its test.
# Arguments go to ctest; the exit code is ctest's.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
export PV_BUILD_DIR="${PV_BUILD_DIR:-$ROOT/build-asan}"
export PV_CMAKE_ARGS="-DPV_SANITIZE=ON"
# Leaks are reported when a program ends; UBSan stops at its first finding, so
# that it fails the test instead of scrolling by.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
exec bash "$ROOT/scripts/test.sh" "$@"
