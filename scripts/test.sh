#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${PV_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
cd "$BUILD"
ctest --output-on-failure -j"$(nproc)" "$@"
