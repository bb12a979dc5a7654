# X servers of a test's own, for the test scripts (source this file).
#
#   pv_start_x WORKDIR SERVER [ARGS...]   starts the server on a free display it
#                                         picks itself and exports DISPLAY
#   pv_start_two_screens WORKDIR MODE1 MODE2
#                                         Xorg with the dummy video driver, two
#                                         outputs side by side (MODE1 at 0,0 as
#                                         the primary, MODE2 right of it), 96 dpi
#   pv_stop_x                             ends it (also safe when none runs)

PV_X_PID=""

pv_start_x() {
  local work="$1"
  shift
  "$@" -displayfd 3 3>"$work/display" >"$work/xserver.log" 2>&1 &
  PV_X_PID=$!
  # A loaded machine may take a while; the server writes the number once it is
  # ready. The wait ends when it does or when it ends; the bound is for a hang.
  for _ in $(seq 1 3000); do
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

pv_start_two_screens() {
  local work="$1" first="$2" second="$3"
  for tool in Xorg xrandr; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool missing: run scripts/install-deps.sh"; return 1; }
  done
  [ -f /usr/lib/xorg/modules/drivers/dummy_drv.so ] || { echo "FAIL: dummy video driver missing: run scripts/install-deps.sh"; return 1; }
  # Xorg takes a configuration file from anywhere only when run by root.
  [ "$(id -u)" = "0" ] || { echo "FAIL: the dummy X server needs root"; return 1; }
  cat >"$work/xorg.conf" <<'CONF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4000 2000
  EndSubSection
EndSection
CONF
  pv_start_x "$work" Xorg -config "$work/xorg.conf" -logfile "$work/xorg.log" -noreset -nolisten tcp \
    -dpi 96 -keeptty -novtswitch || { tail -30 "$work/xorg.log" 2>/dev/null; return 1; }
  local output
  for output in DUMMY0 DUMMY1; do
    xrandr --addmode "$output" "$first" 2>/dev/null
    xrandr --addmode "$output" "$second" 2>/dev/null
  done
  xrandr --output DUMMY0 --mode "$first" --pos 0x0 --primary \
         --output DUMMY1 --mode "$second" --pos "${first%x*}x0" || {
    echo "FAIL: xrandr could not set up two screens"
    xrandr
    return 1
  }
  # A loaded machine may take a while to report the new layout.
  for _ in $(seq 1 300); do
    xrandr --listmonitors | grep -q '^Monitors: 2' && return 0
    sleep 0.1
  done
  echo "FAIL: the second screen did not appear"
  return 1
}
