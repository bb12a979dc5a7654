#!/usr/bin/env bash
# Start-up of the program's window over the full-size catalogs, in a Release
# build: time from the process start to the first frame of the main window
# and resident memory after the start, each beside an empty Qt Quick window
# started the same way; under an X server of its own, with GL (Mesa) and with
# the software renderer. Median of several starts, each from an empty store.
# The processor time up to the first frame and until the process has settled
# is printed too (the wall time follows the load of the machine), and the
# processor time the settled window takes per second with no pedal connected.
#
#   tools/bench/run_startup_bench.sh [build folder] [starts, default 7]
#
# PV_BENCH_SETTINGS names a settings file each start of the program begins
# with (for instance one that chooses another view of the effects).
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

median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# One start: a fresh home (a first start), the clock read just before the program runs.
one() {
  rm -rf "$home"; mkdir -p "$home/.config" "$home/Documents" "$home/runtime"; chmod 700 "$home/runtime"
  if [ -n "${PV_BENCH_SETTINGS:-}" ]; then
    mkdir -p "$home/.config/Pedalvault"; cp "$PV_BENCH_SETTINGS" "$home/.config/Pedalvault/Pedalvault 2.conf"
  fi
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=xcb "$@" \
    bash -c 'PV_BENCH_START_NS=$(date +%s%N) exec ./tools/bench/bench_startup "$@"' bench "${BENCH_ARGS[@]}" 2>/dev/null
}

col() { cut -d' ' -f"$1" "$work/$2" | median; }
delta() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%+.1f", a - b }'; }

for renderer in gl software; do
  if [ "$renderer" = gl ]; then set_env=(env -u QT_QUICK_BACKEND LIBGL_ALWAYS_SOFTWARE=1); else set_env=(env QT_QUICK_BACKEND=software); fi
  : >"$work/empty"; : >"$work/program"
  # Interleaved, so that a change of the machine's load falls on both alike.
  for _ in $(seq "$runs"); do
    for what in empty program; do
      BENCH_ARGS=(); [ "$what" = empty ] && BENCH_ARGS=(--empty)
      one "${set_env[@]}" >>"$work/$what"
    done
  done
  printf '%-8s first frame:                program %6s ms,    empty window %6s ms    (%s ms)\n' \
    "$renderer" "$(col 1 program)" "$(col 1 empty)" "$(delta "$(col 1 program)" "$(col 1 empty)")"
  printf '%-8s processor time to it:       program %6s ms,    empty window %6s ms    (%s ms)\n' \
    "$renderer" "$(col 3 program)" "$(col 3 empty)" "$(delta "$(col 3 program)" "$(col 3 empty)")"
  printf '%-8s processor time to settled:  program %6s ms,    empty window %6s ms    (%s ms)\n' \
    "$renderer" "$(col 4 program)" "$(col 4 empty)" "$(delta "$(col 4 program)" "$(col 4 empty)")"
  printf '%-8s resident after start:       program %6s MiB,   empty window %6s MiB   (%s MiB)\n' \
    "$renderer" "$(col 2 program)" "$(col 2 empty)" "$(delta "$(col 2 program)" "$(col 2 empty)")"
  printf '%-8s idle processor time:        program %6s ms/s,  empty window %6s ms/s  (%s ms/s)\n' \
    "$renderer" "$(col 5 program)" "$(col 5 empty)" "$(delta "$(col 5 program)" "$(col 5 empty)")"
done
