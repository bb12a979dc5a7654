#!/usr/bin/env bash
# Configures and builds into ./build (or $PV_BUILD_DIR) with $PV_JOBS parallel
# jobs (default: all processors). Extra arguments go to cmake.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${PV_BUILD_DIR:-$ROOT/build}"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$BUILD" -j"${PV_JOBS:-$(nproc)}"
