#!/usr/bin/env bash
# Runs a command beside an emulated pedal. Where the machine has no ALSA
# sequencer and no JACK server runs, a private JACK server is started first
# (private-jack.sh: a name of a small pool that later runs reuse; the program
# and the emulator then meet on JACK, each picking its MIDI back end by the
# same rule). Everything started here is stopped by its process id when the
# command ends. When JACK refuses a server, one line says why and what to do.
#
# Usage: with-pedal.sh [--build DIR] [--private-jack] [pedal-emulator options] -- command [args]
# --private-jack: a private server even where a JACK server already runs.
# Default emulator options: --model "G1 Four" --state BUILD/emulator-state, and
# --demo-effects --data BUILD/data (a new state holds a few demonstration
# effects, some at older versions) unless --blank is given.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="${PV_BUILD_DIR:-$ROOT/build}"
EMU_ARGS=()
PRIVATE_JACK=0
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  if [ "$1" = "--build" ]; then BUILD="$2"; shift 2; continue; fi
  if [ "$1" = "--private-jack" ]; then PRIVATE_JACK=1; shift; continue; fi
  EMU_ARGS+=("$1"); shift
done
[ "${1:-}" = "--" ] && shift
if [ $# -eq 0 ]; then
  echo "usage: $0 [--build DIR] [pedal-emulator options] -- command [args]" >&2
  exit 2
fi
EMU="$BUILD/tools/emulator/pedal-emulator"
[ -x "$EMU" ] || { echo "$EMU is not built" >&2; exit 2; }
case " ${EMU_ARGS[*]:-} " in *" --state "*) ;; *) EMU_ARGS+=(--state "$BUILD/emulator-state");; esac
case " ${EMU_ARGS[*]:-} " in *" --blank "*|*" --demo-effects "*) ;; *) EMU_ARGS+=(--demo-effects --data "$BUILD/data");; esac

LOGDIR="$(mktemp -d)"
JACK_PID=""
EMU_PID=""
stop_all() {
  if [ -n "$EMU_PID" ]; then kill "$EMU_PID" 2>/dev/null || true; wait "$EMU_PID" 2>/dev/null || true; fi
  if [ -n "$JACK_PID" ]; then kill "$JACK_PID" 2>/dev/null || true; wait "$JACK_PID" 2>/dev/null || true; fi
  rm -rf "$LOGDIR"
}
trap stop_all EXIT

jack_running() {
  # jack_wait's exit code says nothing; its one line does.
  [ "$(JACK_NO_START_SERVER=1 jack_wait -c 2>/dev/null || true)" = "running" ]
}

if [ ! -e /dev/snd/seq ] && command -v jackd >/dev/null; then
  if [ "$PRIVATE_JACK" = 1 ] || ! jack_running; then
    # Someone starting the program wants to hear soon when JACK has no room.
    PV_JACK_WAIT="${PV_JACK_WAIT:-30}" bash "$ROOT/tools/emulator/private-jack.sh" --log "$LOGDIR/jackd.log" >"$LOGDIR/jack.out" 2>"$LOGDIR/jack.err" &
    JACK_PID=$!
    # It may wait for a free name or server slot while other runs hold them all.
    while kill -0 "$JACK_PID" 2>/dev/null && ! grep -qs '^ready: ' "$LOGDIR/jack.out"; do sleep 0.1; done
    if ! grep -qs '^ready: ' "$LOGDIR/jack.out"; then
      echo "$(basename "$0"): no JACK server for the emulated pedal: $(tail -n 1 "$LOGDIR/jack.err")" >&2
      exit 1
    fi
    JACK_DEFAULT_SERVER="$(sed -n 's/^ready: //p' "$LOGDIR/jack.out")"
    export JACK_DEFAULT_SERVER
  fi
fi
export JACK_NO_START_SERVER=1

"$EMU" "${EMU_ARGS[@]}" >"$LOGDIR/emulator.log" 2>"$LOGDIR/emulator.err" &
EMU_PID=$!
# Until it says ready or ends; the bound is only for an emulator that hangs,
# since a loaded machine can take many seconds to mount the data bundles.
waited=0
while kill -0 "$EMU_PID" 2>/dev/null && ! grep -qs '^ready:' "$LOGDIR/emulator.log" &&
  [ "$waited" -lt "$((${PV_EMULATOR_WAIT:-300} * 10))" ]; do
  sleep 0.1
  waited=$((waited + 1))
done
if ! grep -qs '^ready:' "$LOGDIR/emulator.log"; then
  if kill -0 "$EMU_PID" 2>/dev/null; then
    echo "$(basename "$0"): the emulated pedal did not say ready within ${PV_EMULATOR_WAIT:-300} s" >&2
  else
    echo "$(basename "$0"): the emulated pedal ended before it was ready:" >&2
  fi
  cat "$LOGDIR/emulator.log" "$LOGDIR/emulator.err" >&2
  exit 1
fi
grep '^ready:' "$LOGDIR/emulator.log" >&2
set +e
"$@"
status=$?
set -e
exit $status
