# X servers of a test's own, for the test scripts (source this file).
#
#   pv_start_x WORKDIR SERVER [ARGS...]   starts the server on a free display it
#                                         picks itself and exports DISPLAY
#   pv_stop_x                             ends it (also safe when none runs)

PV_X_PID=""

pv_start_x() {
  local work="$1"
  shift
  "$@" -displayfd 3 3>"$work/display" >"$work/xserver.log" 2>&1 &
  PV_X_PID=$!
  # A loaded machine may take a while; the server writes the number once it is ready.
  for _ in $(seq 1 300); do
    [ -s "$work/display" ] && break
    kill -0 "$PV_X_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$work/display" ]; then
    echo "FAIL: the X server did not start: $*"
    tail -30 "$work/xserver.log"
    return 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
}

pv_stop_x() {
  if [ -n "$PV_X_PID" ]; then
    kill "$PV_X_PID" 2>/dev/null
    wait "$PV_X_PID" 2>/dev/null
    PV_X_PID=""
  fi
}
