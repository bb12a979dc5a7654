#!/usr/bin/env bash
# Runs the screen-information suite against two real screens side by side:
# an X server of its own (Xorg with the dummy video driver) whose two outputs
# xrandr sets to 1920x1080 at 0,0 and 1280x1024 at 1920,0. Qt's offscreen
# platform has only one screen, so the suite's own run skips these cases.
set -u
BIN="${PV_BINARY_DIR:?}/tests/ui_tst_appscreeninfo"
[ -x "$BIN" ] || { echo "suite not built: $BIN"; exit 1; }
source "${PV_SOURCE_DIR:?}/tests/support/xserver.sh"
WORK="$(mktemp -d)"
trap 'pv_stop_x; rm -rf "$WORK"' EXIT

SECOND_MODE=1280x1024
pv_start_two_screens "$WORK" 1920x1080 "$SECOND_MODE" || exit 1

unset QT_QUICK_BACKEND
QT_QPA_PLATFORM=xcb PV_EXPECT_SCREENS=2 PV_XRANDR_OUTPUT_MODE="$SECOND_MODE" "$BIN"
