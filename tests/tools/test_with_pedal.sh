#!/usr/bin/env bash
# with-pedal.sh brings up a pedal the command can see on MIDI ports, and
# takes down what it started once the command ends; when JACK refuses a
# server, it says so in one line.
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
# On a crowded machine a run waits for a JACK server slot as the other tests do.
export PV_JACK_WAIT=300
with_pedal() { bash "$PV_SOURCE_DIR/tools/emulator/with-pedal.sh" --build "$PV_BINARY_DIR" --private-jack "$@"; }

with_pedal --model "B1 Four" --state "$WORK/state" -- jack_lsp >"$WORK/ports" 2>"$WORK/err"
grep -qx 'ZOOM B1 Four:in' "$WORK/ports" || { echo "no pedal input port"; cat "$WORK/ports" "$WORK/err"; exit 1; }
grep -qx 'ZOOM B1 Four-01:out' "$WORK/ports" || { echo "no pedal output port"; cat "$WORK/ports"; exit 1; }
[ -f "$WORK/state/pedal.json" ] || { echo "no state kept"; exit 1; }

# A new state holds the demonstration effects (the run command's pedal), one
# that exists is taken as it is, and --blank leaves them out.
effects() { grep -o '"name": "[^"]*\.ZD2"' "$1/pedal.json" | sort; }
[ "$(effects "$WORK/state" | wc -l)" = 8 ] || { echo "no demonstration effects:"; cat "$WORK/state/pedal.json"; exit 1; }
grep -q '"name": "FLST_SEQ.ZT2"' "$WORK/state/pedal.json" || { echo "no effect list"; exit 1; }
effects "$WORK/state" >"$WORK/before"
with_pedal --model "B1 Four" --state "$WORK/state" -- true 2>"$WORK/err" || { cat "$WORK/err"; exit 1; }
effects "$WORK/state" | cmp -s - "$WORK/before" || { echo "a kept state was changed"; exit 1; }
with_pedal --blank --state "$WORK/blank" -- true 2>"$WORK/err" || { cat "$WORK/err"; exit 1; }
[ -f "$WORK/blank/pedal.json" ] && [ "$(effects "$WORK/blank" | wc -l)" = 0 ] || { echo "--blank got effects"; exit 1; }
# Without the data bundles the emulator says so instead of starting empty.
set +e
"$PV_BINARY_DIR/tools/emulator/pedal-emulator" --state "$WORK/nodata" --demo-effects --data "$WORK/none" \
  >"$WORK/out" 2>"$WORK/err"
status=$?
set -e
[ "$status" = 2 ] && grep -q "Cannot mount" "$WORK/err" || { echo "no data: exit $status"; cat "$WORK/err"; exit 1; }

# An emulator that takes long to come up (a loaded machine) is waited for,
# and the command still runs.
mkdir -p "$WORK/slow/tools/emulator"
printf '#!/bin/sh\nsleep 11\nexec "%s" "$@"\n' "$PV_BINARY_DIR/tools/emulator/pedal-emulator" \
  >"$WORK/slow/tools/emulator/pedal-emulator"
chmod +x "$WORK/slow/tools/emulator/pedal-emulator"
bash "$PV_SOURCE_DIR/tools/emulator/with-pedal.sh" --build "$WORK/slow" --private-jack --blank \
  --state "$WORK/slowstate" -- touch "$WORK/slowran" 2>"$WORK/err" || { echo "slow emulator:"; cat "$WORK/err"; exit 1; }
[ -e "$WORK/slowran" ] || { echo "slow emulator: the command did not run"; exit 1; }

# The command's exit status comes through; the server it started (the jackd
# named after JACK_DEFAULT_SERVER) is gone afterwards.
set +e
with_pedal --state "$WORK/state2" -- sh -c \
  'ps -eo pid=,args= | awk -v name="$JACK_DEFAULT_SERVER" '\''$2 == "jackd" && $4 == name { print $1 }'\'' >"$0"; exit 7' \
  "$WORK/jackd.pid" 2>"$WORK/err7"
status=$?
set -e
[ "$status" = 7 ] || { echo "exit status $status, expected 7"; cat "$WORK/err7"; exit 1; }
[ -s "$WORK/jackd.pid" ] || { echo "no private JACK server seen by the command"; exit 1; }
if kill -0 "$(cat "$WORK/jackd.pid")" 2>/dev/null; then
  echo "the JACK server was left running"
  exit 1
fi

# JACK refusing the server (all its slots taken): one line that says so and
# what to do, and no command run.
mkdir -p "$WORK/fake"
cat >"$WORK/fake/jackd" <<EOF
#!/bin/sh
[ "\$1" = --version ] && { echo "jackdmp version 1.9.21 tmpdir $WORK/fake protocol 9"; exit 0; }
echo "too many servers already active"
exit 255
EOF
chmod +x "$WORK/fake/jackd"
set +e
PATH="$WORK/fake:$PATH" PV_JACK_WAIT=0 with_pedal --state "$WORK/state3" -- touch "$WORK/ran" 2>"$WORK/refused"
status=$?
set -e
[ "$status" = 1 ] && [ ! -e "$WORK/ran" ] || { echo "refused JACK: exit $status"; cat "$WORK/refused"; exit 1; }
[ "$(wc -l <"$WORK/refused")" = 1 ] || { echo "refused JACK: not one line:"; cat "$WORK/refused"; exit 1; }
grep -q "server slots on this machine are taken.*ps -C jackd" "$WORK/refused" ||
  { echo "refused JACK: the line does not say why and what to do:"; cat "$WORK/refused"; exit 1; }
echo "ok"
