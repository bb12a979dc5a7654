#!/usr/bin/env bash
# Where the start-up's processor time goes: one first start of the window over
# the full-size catalogs (Release), recorded with perf (all threads, until the
# process has settled), printed as the share of each library and of the
# functions that take the most, program and Qt alike.
#
#   tools/bench/run_startup_profile.sh [build folder] [gl|software]
#
# Needs perf (linux-perf) and a build made by run_startup_bench.sh.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
out="${1:-$repo/build-benchmark}"
renderer="${2:-gl}"
cmake -S "$repo" -B "$out" -DPV_FULL_CATALOG=ON -DPV_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out" -j"${PV_BENCH_JOBS:-3}" --target bench_startup >/dev/null
cd "$out"

source "$repo/tests/support/xserver.sh"
work="$(mktemp -d)"
trap 'pv_stop_x; rm -rf "$work"' EXIT
pv_start_x "$work" Xvfb -screen 0 1600x900x24 -dpi 96 -nolisten tcp -noreset
home="$out/benchmark-home"
rm -rf "$home"; mkdir -p "$home/.config" "$home/Documents" "$home/runtime"; chmod 700 "$home/runtime"
if [ "$renderer" = gl ]; then set_env=(env -u QT_QUICK_BACKEND LIBGL_ALWAYS_SOFTWARE=1); else set_env=(env QT_QUICK_BACKEND=software); fi

"${set_env[@]}" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=xcb \
  PV_BENCH_START_NS="$(date +%s%N)" perf record -q -g -F 2000 -o "$work/perf.data" ./tools/bench/bench_startup >/dev/null 2>&1
echo "== share by library ($renderer)"
perf report -i "$work/perf.data" --no-children --sort dso -g none 2>/dev/null | grep '%' | head -15
echo "== functions, self"
perf report -i "$work/perf.data" --no-children --sort dso,symbol -g none 2>/dev/null | grep '%' | head -25 | cut -c1-130
