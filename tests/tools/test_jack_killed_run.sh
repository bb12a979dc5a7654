#!/usr/bin/env bash
# A JACK test killed with SIGKILL, then the same test again: the second run
# passes, and the killed run's JACK server is gone, so no JACK server slot
# stays taken. Killed alone, killed with the helper that holds its server
# (the orphaned jackd is stopped by the next start), and killed with all it
# started (the dead server's name and files are taken back). Two servers asked
# for at the same time get names of their own.
set -euo pipefail
: "${PV_SOURCE_DIR:?}" "${PV_BINARY_DIR:?}"
if ! command -v jackd >/dev/null || ! command -v jack_wait >/dev/null; then
  echo "jackd2 is not installed; scripts/install-deps.sh installs it"
  exit 1
fi
TEST="$PV_BINARY_DIR/tests/tools_tst_emulator_jack"
[ -x "$TEST" ] || { echo "not built: $TEST"; exit 1; }
JACK_TMP="$(jackd --version 2>/dev/null | sed -n 's/.*tmpdir \([^ ]*\).*/\1/p' | head -n 1)"
JACK_TMP="${JACK_TMP:-/dev/shm}"
WORK="$(mktemp -d)"
STARTED=() # "pid word": a process started here, while its command line holds the word
cleanup() {
  # What the killed runs left (their emulators) and the pair's helpers.
  local pid word
  for entry in "${STARTED[@]}"; do
    read -r pid word <<<"$entry"
    grep -qa -- "$word" "/proc/$pid/cmdline" 2>/dev/null && kill "$pid" 2>/dev/null || true
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

descendants() {
  ps -eo pid=,ppid= | awk -v root="$1" '
    { parent[$1] = $2 }
    END { for (p in parent) { for (q = p; q in parent && q != 1; q = parent[q]) if (parent[q] == root) { print p; break } } }'
}
named() { for pid in $1; do [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$2" ] && echo "$pid"; done; return 0; }
helpers() { for pid in $1; do grep -qa private-jack.sh "/proc/$pid/cmdline" 2>/dev/null && echo "$pid"; done; return 0; }
# The JACK server name of a jackd: its -n option, else its JACK_DEFAULT_SERVER.
server_name() {
  local args
  mapfile -d '' args <"/proc/$1/cmdline"
  if [ "${args[1]:-}" = -n ]; then echo "${args[2]}"; return; fi
  tr '\0' '\n' <"/proc/$1/environ" | sed -n 's/^JACK_DEFAULT_SERVER=//p'
}
running() { [ "$(JACK_DEFAULT_SERVER="$1" JACK_NO_START_SERVER=1 jack_wait -c 2>/dev/null || true)" = "running" ]; }

status=0
# What is killed with the test: nothing else, its server helper, all it started.
for victims in test helper all; do
  "$TEST" >"$WORK/killed.log" 2>&1 &
  test_pid=$!
  # Under way once an emulator runs beside its server.
  for _ in $(seq 1 600); do
    tree="$(descendants "$test_pid")"
    [ -n "$(named "$tree" pedal-emulator)" ] && break
    kill -0 "$test_pid" 2>/dev/null || break
    sleep 0.1
  done
  jackd_pid="$(named "$tree" jackd)"
  if [ -z "$jackd_pid" ] || [ -z "$(named "$tree" pedal-emulator)" ]; then
    echo "FAIL ($victims): the test did not get under way"; cat "$WORK/killed.log"; status=1; continue
  fi
  name="$(server_name "$jackd_pid")"
  for pid in $(named "$tree" pedal-emulator); do STARTED+=("$pid pedal-emulator"); done
  case "$victims" in
    test) kill -KILL "$test_pid" ;;
    helper) kill -KILL "$test_pid" $(helpers "$tree") ;;
    all) kill -KILL "$test_pid" $tree ;;
  esac
  wait "$test_pid" 2>/dev/null || true

  if ! "$TEST" >"$WORK/again.log" 2>&1; then
    echo "FAIL ($victims): the run after the killed one failed"; cat "$WORK/again.log"; status=1; continue
  fi
  if kill -0 "$jackd_pid" 2>/dev/null; then
    echo "FAIL ($victims): the killed run's JACK server $name (process $jackd_pid) still runs"; status=1; continue
  fi
  # Its sockets and semaphores are gone, unless a run now uses the name.
  left="$(ls "$JACK_TMP" | grep -F -e "jack_${name}_" -e "_${name}_" || true)"
  if [ -n "$left" ] && ! running "$name"; then
    echo "FAIL ($victims): the killed run's server $name left in $JACK_TMP:"; echo "$left"; status=1; continue
  fi
  echo "ok ($victims)"
done

# Two servers at the same time: two names, both running.
for i in 1 2; do
  bash "$PV_SOURCE_DIR/tools/emulator/private-jack.sh" --log "$WORK/pair$i.log" >"$WORK/pair$i.out" 2>"$WORK/pair$i.err" &
  STARTED+=("$! private-jack.sh")
done
for _ in $(seq 1 600); do
  grep -qs '^ready: ' "$WORK/pair1.out" && grep -qs '^ready: ' "$WORK/pair2.out" && break
  sleep 0.1
done
first="$(sed -n 's/^ready: //p' "$WORK/pair1.out")"
second="$(sed -n 's/^ready: //p' "$WORK/pair2.out")"
if [ -z "$first" ] || [ -z "$second" ] || [ "$first" = "$second" ] || ! running "$first" || ! running "$second"; then
  echo "FAIL (pair): servers '$first' and '$second'"; cat "$WORK"/pair*.err "$WORK"/pair*.log; status=1
else
  echo "ok (pair: $first, $second)"
fi
exit $status
