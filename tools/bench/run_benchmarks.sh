#!/usr/bin/env bash
# Builds over the full-size demonstration catalogs and prints the benchmark
# figures (catalog load and recount, flash-image builds, MIDI transfers, frame
# times of the effects frame in a window on an X server of its own, processor
# time of the long pedal jobs in such a window).
#
#   tools/bench/run_benchmarks.sh [build folder] [catalog|image|midi|effects_views|jobs ...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
out="${1:-$repo/build-benchmark}"
shift || true
which=("$@")
if [ "${#which[@]}" -eq 0 ]; then which=(catalog image midi effects_views); fi
cmake -S "$repo" -B "$out" -DPV_FULL_CATALOG=ON -DPV_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=()
for w in "${which[@]}"; do targets+=("bench_$w"); done
cmake --build "$out" -j"${PV_BENCH_JOBS:-3}" --target "${targets[@]}"
cd "$out"
# A home of its own, so the run leaves the user's settings alone.
home="$out/benchmark-home"
mkdir -p "$home/.config" "$home/Documents" "$home/runtime"
chmod 700 "$home/runtime"
for w in "${which[@]}"; do
  echo "== bench_$w"
  if [ "$w" = effects_views ]; then
    # A real window: the UI test runner's X server, GL through Mesa.
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
      bash "$repo/tests/qml/run_ui_test.sh" 1600x900 ./tools/bench/bench_"$w"
  elif [ "$w" = jobs ]; then
    # The same, with GL and with Qt Quick's software renderer, each from an empty settings store.
    for backend in "" software; do
      rm -rf "$home/.config"/*
      HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
        bash "$repo/tests/qml/run_ui_test.sh" 1600x900 env ${backend:+QT_QUICK_BACKEND=$backend} ./tools/bench/bench_jobs
    done
  else
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
      QT_QPA_PLATFORM=offscreen ./tools/bench/bench_"$w"
  fi
done
