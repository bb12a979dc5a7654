#!/usr/bin/env bash
# Runs the icon suite's QML scene (ColorImage, and a Universal button with
# icon.color) in a real window on an X server of its own, once with GL
# through Mesa as the program draws and once with the software renderer:
# the tinted icons must show their colours. Qt's offscreen platform grabs no
# frames, so the suite's own run skips the scene.
set -u
BIN="${PV_BINARY_DIR:?}/tests/ui_tst_icons"
[ -x "$BIN" ] || { echo "suite not built: $BIN"; exit 1; }
command -v Xvfb >/dev/null || { echo "FAIL: Xvfb missing: run scripts/install-deps.sh"; exit 1; }

source "${PV_SOURCE_DIR:?}/tests/support/xserver.sh"
WORK="$(mktemp -d)"
trap 'pv_stop_x; rm -rf "$WORK"' EXIT
pv_start_x "$WORK" Xvfb -screen 0 640x480x24 -dpi 96 -nolisten tcp || exit 1
export QT_QPA_PLATFORM=xcb PV_EXPECT_GRAB=1

status=0
echo "== GL (Mesa)"
env -u QT_QUICK_BACKEND LIBGL_ALWAYS_SOFTWARE=1 "$BIN" tintInQmlScene || status=1
echo "== software renderer"
QT_QUICK_BACKEND=software "$BIN" tintInQmlScene || status=1
exit $status
