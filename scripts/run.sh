#!/usr/bin/env bash
# Installs what is needed, builds (the build also makes the demonstration
# bundles) and starts the program from the build folder, whose ./data/ holds
# the bundles. An emulated pedal (a G1 Four in normal mode, its state kept in
# build/emulator-state, which starts with a few demonstration effects
# installed, some at older versions) runs beside it, so the program sees a
# connected pedal; set PV_NO_PEDAL=1 to start without it. Without a display the
# program runs under a virtual X server.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${PV_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/build.sh"
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -w "${XDG_RUNTIME_DIR}" ]; then
  export XDG_RUNTIME_DIR="$BUILD/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
fi
cd "$BUILD"
launcher=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display found, starting under xvfb-run" >&2
  launcher=(xvfb-run -a)
fi
if [ "${PV_NO_PEDAL:-0}" = "1" ]; then
  exec "${launcher[@]}" ./pedalvault "$@"
fi
exec bash "$ROOT/tools/emulator/with-pedal.sh" --build "$BUILD" -- "${launcher[@]}" ./pedalvault "$@"
