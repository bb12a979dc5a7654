#!/usr/bin/env bash
# Configures and builds into ./build (or $PV_BUILD_DIR) with $PV_JOBS parallel
# jobs (default: all processors). Extra arguments go to cmake. $PV_BUILD_TARGETS
# (names separated by blanks) builds only those targets and what they need;
# without it everything is built, the tests included.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${PV_BUILD_DIR:-$ROOT/build}"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
targets=()
for target in ${PV_BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$BUILD" -j"${PV_JOBS:-$(nproc)}" "${targets[@]}"
