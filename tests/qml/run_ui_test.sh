#!/usr/bin/env bash
# Runs one user-interface test case in a real window: starts an X server of
# its own with the screen the case needs, then the test program on it.
#   run_ui_test.sh WIDTHxHEIGHT program [arguments...]
# The server runs at 96 dpi (Qt then scales by exactly 1) with GL through
# Mesa's software rasteriser; it is stopped by its process id afterwards.
set -u
SCREEN="$1"; shift
case "$SCREEN" in [0-9]*x[0-9]*) ;; *) echo "run_ui_test: screen WIDTHxHEIGHT expected, got '$SCREEN'"; exit 2 ;; esac

WORK="$(mktemp -d)"
XPID=""
cleanup() {
  if [ -n "$XPID" ] && kill -0 "$XPID" 2>/dev/null; then
    kill -TERM "$XPID" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$XPID" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$XPID" 2>/dev/null
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

# The server picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -dpi 96 -screen 0 "${SCREEN}x24" -nolisten tcp -noreset \
  3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XPID=$!
for _ in $(seq 100); do
  [ -s "$WORK/display" ] && break
  kill -0 "$XPID" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$WORK/display" ]; then
  echo "run_ui_test: Xvfb did not start"; cat "$WORK/xvfb.log"; exit 1
fi
export DISPLAY=":$(head -n1 "$WORK/display")"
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
