#!/usr/bin/env bash
# Runs the screen-information suite against two real screens side by side:
# an X server of its own (Xorg with the dummy video driver) whose two outputs
# xrandr sets to 1920x1080 at 0,0 and 1280x1024 at 1920,0. Qt's offscreen
# platform has only one screen, so the suite's own run skips these cases.
set -u
BIN="${PV_BINARY_DIR:?}/tests/ui_tst_appscreeninfo"
[ -x "$BIN" ] || { echo "suite not built: $BIN"; exit 1; }
for tool in Xorg xrandr; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool missing: run scripts/install-deps.sh"; exit 1; }
done
[ -f /usr/lib/xorg/modules/drivers/dummy_drv.so ] || { echo "FAIL: dummy video driver missing: run scripts/install-deps.sh"; exit 1; }
# Xorg takes a configuration file from anywhere only when run by root.
[ "$(id -u)" = "0" ] || { echo "FAIL: the dummy X server needs root"; exit 1; }

source "${PV_SOURCE_DIR:?}/tests/support/xserver.sh"
WORK="$(mktemp -d)"
trap 'pv_stop_x; rm -rf "$WORK"' EXIT

cat >"$WORK/xorg.conf" <<'CONF'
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

pv_start_x "$WORK" Xorg -config "$WORK/xorg.conf" -logfile "$WORK/xorg.log" -noreset -nolisten tcp \
  -dpi 96 -keeptty -novtswitch || { tail -30 "$WORK/xorg.log" 2>/dev/null; exit 1; }

SECOND_MODE=1280x1024
xrandr --addmode DUMMY1 "$SECOND_MODE" &&
  xrandr --output DUMMY0 --mode 1920x1080 --pos 0x0 --primary \
         --output DUMMY1 --mode "$SECOND_MODE" --pos 1920x0 || {
  echo "FAIL: xrandr could not set up two screens"
  xrandr
  exit 1
}

unset QT_QUICK_BACKEND
for _ in $(seq 1 50); do
  xrandr --listmonitors | grep -q '^Monitors: 2' && break
  sleep 0.1
done
QT_QPA_PLATFORM=xcb PV_EXPECT_SCREENS=2 PV_XRANDR_OUTPUT_MODE="$SECOND_MODE" "$BIN"
