#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite. Needs no
# display: the tests run on Qt's offscreen platform with software rendering.
# The exit code is ctest's.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${PV_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/install-deps.sh"
# Everything is built, whatever part a build of the run command was told to make.
# $PV_CMAKE_ARGS: options for cmake (the sanitizer run's).
# shellcheck disable=SC2086
env -u PV_BUILD_TARGETS bash "$ROOT/scripts/build.sh" ${PV_CMAKE_ARGS:-}
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
export XDG_RUNTIME_DIR="$BUILD/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$BUILD"
ctest --output-on-failure -j"${PV_JOBS:-$(nproc)}" "$@"
