#!/usr/bin/env bash
# Start-up of the program's window over the full-size catalogs, in a Release
# build: time from the process start to the first frame of the main window
# and resident memory after the start, each beside an empty Qt Quick window
# started the same way; under an X server of its own, with GL (Mesa) and with
# the software renderer. Median of several starts, each from an empty store.
# The processor time up to the first frame is printed too: the wall time
# follows the load of the machine.
#
#   tools/bench/run_startup_bench.sh [build folder] [starts, default 7]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
out="${1:-$repo/build-benchmark}"
runs="${2:-7}"
cmake -S "$repo" -B "$out" -DPV_FULL_CATALOG=ON -DPV_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out" -j"${PV_BENCH_JOBS:-3}" --target bench_startup
cd "$out"

source "$repo/tests/support/xserver.sh"
work="$(mktemp -d)"
trap 'pv_stop_x; rm -rf "$work"' EXIT
pv_start_x "$work" Xvfb -screen 0 1600x900x24 -dpi 96 -nolisten tcp -noreset
echo "Xft.dpi: 96" | xrdb -nocpp -merge
home="$out/benchmark-home"

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# One start: a fresh home (a first start), the clock read just before the program runs.
one() {
  rm -rf "$home"; mkdir -p "$home/.config" "$home/Documents" "$home/runtime"; chmod 700 "$home/runtime"
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=xcb "$@" \
    bash -c 'PV_BENCH_START_NS=$(date +%s%N) exec ./tools/bench/bench_startup "$@"' bench "${BENCH_ARGS[@]}" 2>/dev/null
}

for renderer in gl software; do
  if [ "$renderer" = gl ]; then set_env=(env -u QT_QUICK_BACKEND LIBGL_ALWAYS_SOFTWARE=1); else set_env=(env QT_QUICK_BACKEND=software); fi
  for what in empty program; do
    BENCH_ARGS=(); [ "$what" = empty ] && BENCH_ARGS=(--empty)
    : >"$work/$what"
    for _ in $(seq "$runs"); do one "${set_env[@]}" >>"$work/$what"; done
  done
  e_ms=$(cut -d' ' -f1 "$work/empty" | median); e_mb=$(cut -d' ' -f2 "$work/empty" | median)
  p_ms=$(cut -d' ' -f1 "$work/program" | median); p_mb=$(cut -d' ' -f2 "$work/program" | median)
  e_cpu=$(cut -d' ' -f3 "$work/empty" | median); p_cpu=$(cut -d' ' -f3 "$work/program" | median)
  printf '%-8s first frame: program %5s ms, empty window %5s ms (+%s ms); processor time to it: %s ms, %s ms\n' \
    "$renderer" "$p_ms" "$e_ms" "$((p_ms - e_ms))" "$p_cpu" "$e_cpu"
  printf '%-8s resident after start: program %6s MiB, empty window %6s MiB (+%s MiB)\n' \
    "$renderer" "$p_mb" "$e_mb" "$(awk -v a="$p_mb" -v b="$e_mb" 'BEGIN { printf "%.1f", a - b }')"
done
