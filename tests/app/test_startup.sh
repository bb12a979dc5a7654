#!/usr/bin/env bash
# Starts the built program offscreen from a working directory without ./data
# (fatal-error state) and, when the demonstration bundles exist, from one that
# has them. Each start is ended by SIGTERM at several moments, from early in
# the start (bundles and window still loading) to a running window; the
# program must still be up then and end cleanly with code 0.
set -u
BIN="${PV_BINARY_DIR:?}/pedalvault"
[ -x "$BIN" ] || { echo "program not built: $BIN"; exit 1; }
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# Seconds after the program's own code starts at which SIGTERM comes.
MOMENTS="0.1 0.3 0.6 1 2"

# Until the dynamic loader hands over to the program: before that no code of
# the program's runs, and on a busy machine loading the libraries alone can
# take longer than the first moments.
wait_for_program_code() {
  local pid="$1" waited=0
  while ! grep -qs "transferring control: $BIN" "$WORK/ld.$pid"; do
    kill -0 "$pid" 2>/dev/null && [ $waited -lt 600 ] || return 1
    sleep 0.1
    waited=$((waited + 1))
  done
}

run_until_sigterm() {
  local dir="$1" label="$2 at $3 s"
  rm -f "$WORK"/ld.*
  ( cd "$dir" && LD_DEBUG=files LD_DEBUG_OUTPUT="$WORK/ld" exec "$BIN" ) >"$WORK/run.log" 2>&1 &
  local pid=$!
  if ! wait_for_program_code "$pid"; then
    echo "FAIL ($label): the program's code did not start within 60 s"
    kill -KILL "$pid" 2>/dev/null
    cat "$WORK/run.log"
    return 1
  fi
  sleep "$3"
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"; local rc=$?
    echo "FAIL ($label): program ended early with code $rc"
    cat "$WORK/run.log"
    return 1
  fi
  # SIGTERM ends the event loop; the shutdown must then finish by itself.
  kill -TERM "$pid"
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    echo "FAIL ($label): no clean end within 10 s after SIGTERM"
    return 1
  fi
  wait "$pid"; local rc=$?
  if [ $rc -ne 0 ]; then
    echo "FAIL ($label): exit code $rc after SIGTERM"
    cat "$WORK/run.log"
    return 1
  fi
  if grep -E "is not a type|is not installed|module .* not found|Segmentation|Aborted" "$WORK/run.log"; then
    echo "FAIL ($label): errors in the output"
    return 1
  fi
  echo "ok ($label)"
}

# With the debug log switched on, start-up must write its header.
case "${HOME:-}" in *testhome*) ;; *) echo "refusing to run outside the isolated test home"; exit 1 ;; esac
CONF_DIR="${XDG_CONFIG_HOME:-$HOME/.config}/Pedalvault"
mkdir -p "$CONF_DIR"
printf '[main]\nenableDebugLog=true\n' > "$CONF_DIR/Pedalvault 2.conf"
LOG="$HOME/Documents/Pedalvault/logs/debug.log"
rm -f "$LOG"

status=0
mkdir -p "$WORK/nodata"
for moment in $MOMENTS; do run_until_sigterm "$WORK/nodata" nodata "$moment" || status=1; done

DATA="${PV_BINARY_DIR}/data"
if [ -f "$DATA/icons_devices.dat" ]; then
  mkdir -p "$WORK/withdata"
  ln -s "$DATA" "$WORK/withdata/data"
  for moment in $MOMENTS; do run_until_sigterm "$WORK/withdata" withdata "$moment" || status=1; done
else
  echo "skip (withdata): demonstration bundles not generated"
fi
if ! sed -n 2p "$LOG" 2>/dev/null | grep -Eq '^Pedalvault 2\.3\.3 \(Linux [^)]+\)$'; then
  echo "FAIL: debug log header missing in $LOG"
  status=1
fi
exit $status
