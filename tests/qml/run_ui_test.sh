#!/usr/bin/env bash
# Runs one user-interface test case in a real window: starts an X server of
# its own with the screen the case needs, then the test program on it.
#   run_ui_test.sh WIDTHxHEIGHT program [arguments...]
#   run_ui_test.sh WIDTHxHEIGHT+WIDTHxHEIGHT program ...   two screens side by side
# One screen is an Xvfb; two are Xorg with the dummy video driver and xrandr
# (Xvfb's Xinerama gives Qt one screen). The server runs at 96 dpi (Qt then
# scales by exactly 1) with GL through Mesa's software rasteriser; it is
# stopped afterwards.
set -u
SCREEN="$1"; shift
case "$SCREEN" in
  [0-9]*x[0-9]*+[0-9]*x[0-9]*|[0-9]*x[0-9]*) ;;
  *) echo "run_ui_test: screen WIDTHxHEIGHT[+WIDTHxHEIGHT] expected, got '$SCREEN'"; exit 2 ;;
esac
command -v Xvfb >/dev/null || { echo "FAIL: Xvfb missing: run scripts/install-deps.sh"; exit 1; }
command -v xrdb >/dev/null || { echo "FAIL: xrdb missing: run scripts/install-deps.sh"; exit 1; }

source "$(dirname "$0")/../support/xserver.sh"
WORK="$(mktemp -d)"
trap 'pv_stop_x; rm -rf "$WORK"' EXIT
case "$SCREEN" in
  *+*) pv_start_two_screens "$WORK" "${SCREEN%%+*}" "${SCREEN#*+}" || exit 1 ;;
  *) pv_start_x "$WORK" Xvfb -screen 0 "${SCREEN}x24" -dpi 96 -nolisten tcp -noreset || exit 1 ;;
esac
# Xvfb derives the screen's millimetres from -dpi with rounding (96.07 dpi at
# 1600 pixels), which Qt turns into a scale of 1.0008; the X resource fixes
# the logical dpi at exactly 96, as a desktop session sets it.
echo "Xft.dpi: 96" | xrdb -nocpp -merge

# The suite's defaults draw no tint; these tests need the real platform and GL.
export QT_QPA_PLATFORM=xcb
unset QT_QUICK_BACKEND
export LIBGL_ALWAYS_SOFTWARE=1
export PV_UI_SCREEN="$SCREEN"
"$@"
