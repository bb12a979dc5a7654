#!/usr/bin/env bash
# Builds the program over the full-size demonstration catalog and prints how
# long a full first- and second-generation flash image take to build.
#
#   tools/benchmarks/run_image_benchmark.sh [build folder]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
out="${1:-$repo/build-benchmark}"
cmake -S "$repo" -B "$out" -DPV_FULL_CATALOG=ON -DPV_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PROJECT_INCLUDE="$here/hook.cmake" >/dev/null
cmake --build "$out" -j"${PV_BENCH_JOBS:-3}" --target pv_image_benchmark
cd "$out"
# A home of its own, so the run leaves the user's settings alone.
home="$out/benchmark-home"
mkdir -p "$home/.config"
HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=offscreen ./tools/benchmarks/pv_image_benchmark
