#!/usr/bin/env bash
# Installs what is needed, builds, makes the demonstration bundles and starts
# the program from the build folder, whose ./data/ holds the bundles.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${PV_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/build.sh"
cd "$BUILD"
exec ./pedalvault "$@"
