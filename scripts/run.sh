#!/usr/bin/env bash
# Installs what is needed, builds the program, its data bundles and the
# emulated pedal (nothing else: the tests are built by scripts/test.sh) and
# starts the program from the build folder, whose ./data/ holds the bundles.
# An emulated pedal (a G1 Four in normal mode, its state kept in
# build/emulator-state, which starts with a few demonstration effects
# installed, some at older versions) runs beside it, so the program sees a
# connected pedal; set PV_NO_PEDAL=1 to start without it. Without a display the
# program runs under a virtual X server. It says in a few lines what it does;
# the output of the package installation and of the build goes to log files
# in the build folder, named when a step fails.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${PV_BUILD_DIR:-$ROOT/build}"
mkdir -p "$BUILD"

say() { echo "run: $*" >&2; }
# Runs a step with its output in a log file; on failure names the log and shows its end.
step() {
  local log="$1"
  shift
  if ! "$@" >"$log" 2>&1; then
    say "failed; the whole output is in $log, its end:"
    tail -n 15 "$log" >&2
    exit 1
  fi
}

say "checking the packages the build needs (installing those missing)"
step "$BUILD/run-install.log" bash "$ROOT/scripts/install-deps.sh"
targets="pedalvault demodata_bundles"
what="the program and its data"
if [ "${PV_NO_PEDAL:-0}" != "1" ]; then
  targets="$targets pedal-emulator"
  what="the program, its data and the emulated pedal"
fi
if [ -x "$BUILD/pedalvault" ]; then
  say "building the changes into $BUILD"
else
  say "building $what into $BUILD (the first build takes a minute or two)"
fi
PV_BUILD_TARGETS="$targets" step "$BUILD/run-build.log" bash "$ROOT/scripts/build.sh"

if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -w "${XDG_RUNTIME_DIR}" ]; then
  export XDG_RUNTIME_DIR="$BUILD/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
fi
cd "$BUILD"
launcher=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  say "no display found, the program runs under xvfb-run"
  launcher=(xvfb-run -a)
fi
if [ "${PV_NO_PEDAL:-0}" = "1" ]; then
  say "starting the program"
  exec "${launcher[@]}" ./pedalvault "$@"
fi
say "starting the emulated pedal (a G1 Four, its state in $BUILD/emulator-state)"
exec bash "$ROOT/tools/emulator/with-pedal.sh" --build "$BUILD" -- \
  bash -c 'echo "run: starting the program" >&2; exec "$@"' run "${launcher[@]}" ./pedalvault "$@"
