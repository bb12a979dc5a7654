#!/usr/bin/env bash
# with-pedal.sh brings up a pedal the command can see on MIDI ports, and
# takes down what it started once the command ends.
set -euo pipefail
: "${PV_SOURCE_DIR:?}" "${PV_BINARY_DIR:?}"
if ! command -v jackd >/dev/null || ! command -v jack_lsp >/dev/null; then
  echo "jackd2 is not installed; scripts/install-deps.sh installs it"
  exit 1
fi
if [ -e /dev/snd/seq ]; then
  echo "an ALSA sequencer exists here: the pedal sits on ALSA, nothing to check on JACK"
  exit 0
fi
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export JACK_DEFAULT_SERVER="pv-with-pedal-$$"

bash "$PV_SOURCE_DIR/tools/emulator/with-pedal.sh" --build "$PV_BINARY_DIR" --model "B1 Four" \
  --state "$WORK/state" -- jack_lsp >"$WORK/ports" 2>"$WORK/err"
grep -qx 'ZOOM B1 Four:in' "$WORK/ports" || { echo "no pedal input port"; cat "$WORK/ports" "$WORK/err"; exit 1; }
grep -qx 'ZOOM B1 Four-01:out' "$WORK/ports" || { echo "no pedal output port"; cat "$WORK/ports"; exit 1; }
[ -f "$WORK/state/pedal.json" ] || { echo "no state kept"; exit 1; }

# A new state holds the demonstration effects (the run command's pedal), one
# that exists is taken as it is, and --blank leaves them out.
effects() { grep -o '"name": "[^"]*\.ZD2"' "$1/pedal.json" | sort; }
[ "$(effects "$WORK/state" | wc -l)" = 8 ] || { echo "no demonstration effects:"; cat "$WORK/state/pedal.json"; exit 1; }
grep -q '"name": "FLST_SEQ.ZT2"' "$WORK/state/pedal.json" || { echo "no effect list"; exit 1; }
effects "$WORK/state" >"$WORK/before"
bash "$PV_SOURCE_DIR/tools/emulator/with-pedal.sh" --build "$PV_BINARY_DIR" --model "B1 Four" \
  --state "$WORK/state" -- true 2>/dev/null
effects "$WORK/state" | cmp -s - "$WORK/before" || { echo "a kept state was changed"; exit 1; }
bash "$PV_SOURCE_DIR/tools/emulator/with-pedal.sh" --build "$PV_BINARY_DIR" --blank --state "$WORK/blank" -- true 2>/dev/null
[ -f "$WORK/blank/pedal.json" ] && [ "$(effects "$WORK/blank" | wc -l)" = 0 ] || { echo "--blank got effects"; exit 1; }
# Without the data bundles the emulator says so instead of starting empty.
set +e
"$PV_BINARY_DIR/tools/emulator/pedal-emulator" --state "$WORK/nodata" --demo-effects --data "$WORK/none" \
  >"$WORK/out" 2>"$WORK/err"
status=$?
set -e
[ "$status" = 2 ] && grep -q "Cannot mount" "$WORK/err" || { echo "no data: exit $status"; cat "$WORK/err"; exit 1; }

# The command's exit status comes through; the server it started is gone afterwards.
set +e
bash "$PV_SOURCE_DIR/tools/emulator/with-pedal.sh" --build "$PV_BINARY_DIR" --state "$WORK/state2" -- sh -c 'exit 7' 2>/dev/null
status=$?
set -e
[ "$status" = 7 ] || { echo "exit status $status, expected 7"; exit 1; }
if [ "$(JACK_NO_START_SERVER=1 jack_wait -c 2>/dev/null || true)" = "running" ]; then
  echo "the JACK server was left running"
  exit 1
fi
echo "ok"
