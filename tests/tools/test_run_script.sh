#!/usr/bin/env bash
# scripts/run.sh builds only what it starts (the program, its data bundles and,
# unless PV_NO_PEDAL=1, the emulated pedal), says in a few "run:" lines what
# it does with the build's own output in a log file, and names that log when
# the build fails; scripts/test.sh builds everything. cmake, ctest and the
# package query are stand-ins that record what they were asked, so no real
# build runs.
set -euo pipefail
: "${PV_SOURCE_DIR:?}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/bin"
cat >"$WORK/bin/dpkg-query" <<'STUB'
#!/bin/sh
printf 'install ok installed'
STUB
cat >"$WORK/bin/cmake" <<'STUB'
#!/bin/bash
echo "$*" >>"$FAKE_CALLS"
for i in $(seq 1 200); do echo "[ $i%] Building CXX object noise_$i.o"; done
if [ "$1" = "--build" ]; then
  [ -n "${FAKE_BUILD_FAILS:-}" ] && { echo "error: something broke"; exit 2; }
  mkdir -p "$2"
  printf '#!/bin/sh\necho "started in $PWD" >"%s"\n' "$FAKE_STARTED" >"$2/pedalvault"
  chmod +x "$2/pedalvault"
fi
exit 0
STUB
chmod +x "$WORK/bin/dpkg-query" "$WORK/bin/cmake"
export PATH="$WORK/bin:$PATH" FAKE_CALLS="$WORK/calls" FAKE_STARTED="$WORK/started" QT_QPA_PLATFORM=offscreen
run() { PV_BUILD_DIR="$WORK/build" bash "$PV_SOURCE_DIR/scripts/run.sh"; }
fail() { echo "$1"; shift; for f in "$@"; do echo "--- $f"; cat "$f"; done; exit 1; }

PV_NO_PEDAL=1 run >"$WORK/out" 2>"$WORK/err" || fail "run failed" "$WORK/out" "$WORK/err"
grep -q -- '--build .* --target pedalvault --target demodata_bundles$' "$WORK/calls" ||
  fail "the build was not asked for the program and its bundles alone" "$WORK/calls"
grep -q 'pedal-emulator' "$WORK/calls" && fail "PV_NO_PEDAL=1 built the emulated pedal" "$WORK/calls"
[ "$(cat "$WORK/started")" = "started in $WORK/build" ] || fail "the program did not start in the build folder" "$WORK/started"
[ ! -s "$WORK/out" ] || fail "output on stdout" "$WORK/out"
grep -vq '^run: ' "$WORK/err" && fail "lines other than run's own" "$WORK/err"
[ "$(wc -l <"$WORK/err")" -le 5 ] || fail "more than a few lines" "$WORK/err"
grep -q '^run: building the program and its data into ' "$WORK/err" && grep -q '^run: starting the program$' "$WORK/err" ||
  fail "does not say what it does" "$WORK/err"
grep -q 'noise_200' "$WORK/build/run-build.log" || fail "the build's output is not in the log" "$WORK/build/run-build.log"

# A failed build: the emulated pedal was among the targets, the log is
# named with its end shown, and nothing starts.
rm -f "$WORK/started" "$WORK/calls" "$WORK/build/pedalvault"
set +e
FAKE_BUILD_FAILS=1 run >"$WORK/out" 2>"$WORK/err"
status=$?
set -e
[ "$status" != 0 ] || fail "a failed build ended with status 0" "$WORK/err"
grep -q -- '--target pedalvault --target demodata_bundles --target pedal-emulator$' "$WORK/calls" ||
  fail "the emulated pedal is not built beside the program" "$WORK/calls"
grep -q "^run: failed; the whole output is in $WORK/build/run-build.log" "$WORK/err" || fail "the log is not named" "$WORK/err"
grep -q '^error: something broke$' "$WORK/err" || fail "the end of the log is not shown" "$WORK/err"
[ ! -e "$WORK/started" ] || fail "the program started after a failed build"

# The test command still builds everything, also with targets left in the environment.
printf '#!/bin/sh\necho "ctest $*" >>"$FAKE_CALLS"\n' >"$WORK/bin/ctest"
chmod +x "$WORK/bin/ctest"
rm -f "$WORK/calls"
PV_BUILD_TARGETS=pedalvault PV_BUILD_DIR="$WORK/build" bash "$PV_SOURCE_DIR/scripts/test.sh" >"$WORK/out" 2>&1 ||
  fail "test.sh failed" "$WORK/out"
grep -q -- '^--build ' "$WORK/calls" && ! grep -q -- '--target' "$WORK/calls" && grep -q '^ctest ' "$WORK/calls" ||
  fail "test.sh did not build everything before the tests" "$WORK/calls"
echo "ok"
