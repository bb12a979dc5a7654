#!/usr/bin/env bash
# A JACK test killed with SIGKILL, then the same test again: the second run
# passes, the killed run's emulators end with it, and its JACK server is gone,
# so no JACK server slot stays taken. Killed alone, killed with the helper
# that holds its server, killed with all it started (the dead server's
# name and files are taken back), and killed with its helper while their
# server answers nobody (stopped): the emulators still end, though closing
# their ports gets no reply. Two servers asked for at the same time get names
# of their own.
#
# Whatever way this script ends (a failure, SIGKILL from ctest's time limit),
# nothing it started stays: each process it starts gets a parent-death signal
# (setpriv), so it ends with this script, and their emulators and servers end
# with them.
set -euo pipefail
: "${PV_SOURCE_DIR:?}" "${PV_BINARY_DIR:?}"
if ! command -v jackd >/dev/null || ! command -v jack_wait >/dev/null; then
  echo "jackd2 is not installed; scripts/install-deps.sh installs it"
  exit 1
fi
command -v setpriv >/dev/null || { echo "setpriv is not installed; scripts/install-deps.sh installs it"; exit 1; }
TEST="$PV_BINARY_DIR/tests/tools_tst_emulator_jack"
[ -x "$TEST" ] || { echo "not built: $TEST"; exit 1; }
JACK_TMP="$(jackd --version 2>/dev/null | sed -n 's/.*tmpdir \([^ ]*\).*/\1/p' | head -n 1)"
JACK_TMP="${JACK_TMP:-/dev/shm}"
WORK="$(mktemp -d)"
CHILDREN=() # processes started here, ended on the way out
# A child of this script still running (an id whose child was reaped may be another's by now).
mine() { [ "$(awk '{ sub(/.*\) /, ""); print $2 }' "/proc/$1/stat" 2>/dev/null)" = "$$" ]; }
cleanup() {
  local pid
  for pid in "${CHILDREN[@]}"; do mine "$pid" && kill "$pid" 2>/dev/null; done
  for pid in "${CHILDREN[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' TERM INT HUP
# Starts a command in the background that gets SIGKILL when this script ends.
start() { setpriv --pdeathsig KILL "$@" & CHILDREN+=("$!"); }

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
# A process that has ended but is not yet reaped (a zombie) counts as gone.
alive() {
  local stat
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 1
  stat="${stat##*) }"
  [ "${stat%% *}" != Z ]
}
all_started() {
  local pid
  for pid in $1; do [ "$(ls "/proc/$pid/task" 2>/dev/null | wc -l)" -ge 2 ] || return 1; done
}
# Still the program that was seen, not another that has its process id by now.
still() { alive "$1" && [ "$(cat "/proc/$1/comm" 2>/dev/null)" = "$2" ]; }

status=0
# What is killed with the test: nothing else, its server helper, all it
# started, its server helper with the server stopped.
for victims in test helper all stalled; do
  start "$TEST" >"$WORK/killed.log" 2>&1
  test_pid=$!
  # Under way once an emulator runs beside its server, however long the test
  # takes to get there (it may wait for a free JACK server name); or never,
  # when it ends first. Each emulator must be past its start: one whose
  # starter is gone before its main() runs takes the process that adopted it
  # for its starter. The first thread it starts is the watch of its starter,
  # so a second thread tells.
  tree=""
  while alive "$test_pid"; do
    tree="$(descendants "$test_pid")"
    found="$(named "$tree" pedal-emulator)"
    if [ -n "$found" ] && [ -n "$(named "$tree" jackd)" ] && all_started "$found"; then break; fi
    sleep 0.1
  done
  jackd_pid="$(named "$tree" jackd)"
  emulators="$(named "$tree" pedal-emulator)"
  if [ -z "$jackd_pid" ] || [ -z "$emulators" ]; then
    wait "$test_pid" || true
    echo "FAIL ($victims): the test ended before an emulator ran beside its JACK server"
    cat "$WORK/killed.log"; status=1; continue
  fi
  name="$(server_name "$jackd_pid")"
  case "$victims" in
    test) kill -KILL "$test_pid" ;;
    helper) kill -KILL "$test_pid" $(helpers "$tree") ;;
    all) kill -KILL "$test_pid" $tree ;;
    stalled) kill -STOP "$jackd_pid"; kill -KILL "$test_pid" $(helpers "$tree") ;;
  esac
  wait "$test_pid" 2>/dev/null || true
  # An emulator ends with its starter, within a minute however busy the machine.
  stayed=""
  for pid in $emulators; do
    still "$pid" pedal-emulator || continue
    echo "waiting for the killed run's emulator (process $pid) to end"
    for _ in $(seq 1 600); do still "$pid" pedal-emulator || break; sleep 0.1; done
    if still "$pid" pedal-emulator; then stayed="$stayed $pid"; fi
  done
  # The stopped server goes on, and ends: its helper is gone.
  if [ "$victims" = stalled ]; then kill -CONT "$jackd_pid" 2>/dev/null || true; fi
  if [ -n "$stayed" ]; then
    echo "FAIL ($victims): the killed run's emulators did not end:$stayed"
    for pid in $stayed; do
      # Where it waits, for the one who reads this.
      if command -v gdb >/dev/null; then
        timeout 60 gdb -p "$pid" -batch -ex "thread apply all bt" 2>&1 | grep -E '^(Thread|#)' || true
      fi
      kill -KILL "$pid" 2>/dev/null
    done
    status=1; continue
  fi

  start "$TEST" >"$WORK/again.log" 2>&1
  if ! wait "$!"; then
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
pair=()
for i in 1 2; do
  start bash "$PV_SOURCE_DIR/tools/emulator/private-jack.sh" --log "$WORK/pair$i.log" >"$WORK/pair$i.out" 2>"$WORK/pair$i.err"
  pair+=("$!")
done
# Until both say ready, or one has ended without.
for i in 1 2; do
  while ! grep -qs '^ready: ' "$WORK/pair$i.out" && alive "${pair[$((i - 1))]}"; do sleep 0.1; done
done
first="$(sed -n 's/^ready: //p' "$WORK/pair1.out")"
second="$(sed -n 's/^ready: //p' "$WORK/pair2.out")"
if [ -z "$first" ] || [ -z "$second" ] || [ "$first" = "$second" ] || ! running "$first" || ! running "$second"; then
  echo "FAIL (pair): servers '$first' and '$second'"; cat "$WORK"/pair*.err "$WORK"/pair*.log; status=1
else
  echo "ok (pair: $first, $second)"
fi
exit $status
