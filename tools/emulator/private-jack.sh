#!/usr/bin/env bash
# Starts a private JACK server (synchronous, dummy driver) and keeps it until
# this script gets SIGTERM or SIGINT, or the process that started it ends;
# then stops it. Killed itself, it takes the server with it. Prints
# "ready: NAME" on standard output once the server runs; the caller sets
# JACK_DEFAULT_SERVER=NAME. When JACK refuses, one line on
# standard error says what is wrong and what to do, and the exit code is 1.
#
# JACK keeps at most eight servers on a machine, and a server whose run was
# killed holds its slot until a server of the same name starts again. So the
# names come from a small fixed pool that later runs reuse: pv-jack-0 to
# pv-jack-3. A name is in use while its lock file is held (flock; the kernel
# lets go of it when the holder dies, and jackd never holds it). A jackd still
# running under a name whose lock is free was left by a killed run: it is
# stopped and its files are removed before the name is taken again.
#
# Usage: private-jack.sh [--log FILE]   (FILE receives jackd's output)
# PV_JACK_WAIT: seconds to wait for a free name, or for a free JACK server
# slot while other runs hold all of them (default 300).
set -euo pipefail
POOL_SIZE=4
POOL_DIR="/tmp/pedalvault-jack-$(id -u)"
WAIT="${PV_JACK_WAIT:-300}"
LOG=""
[ "${1:-}" = "--log" ] && LOG="$2"
[ -n "$LOG" ] || { LOG="$(mktemp)"; trap 'rm -f "$LOG"' EXIT; }

fail() { echo "$*" >&2; exit 1; }
command -v jackd >/dev/null && command -v jack_wait >/dev/null ||
  fail "jackd2 is not installed: scripts/install-deps.sh installs it"
command -v setpriv >/dev/null || fail "setpriv is not installed: scripts/install-deps.sh installs it (util-linux)"
USER_ID="$(id -u)"
# Where this JACK keeps its sockets and semaphores ("... tmpdir /dev/shm ...").
JACK_TMP="$(jackd --version 2>/dev/null | sed -n 's/.*tmpdir \([^ ]*\).*/\1/p' | head -n 1)"
JACK_TMP="${JACK_TMP:-/dev/shm}"
mkdir -p "$POOL_DIR"

# "pid name" of each jackd of this user started with -n NAME.
jack_servers() {
  local dir args
  for dir in /proc/[0-9]*; do
    [ -O "$dir" ] || continue
    mapfile -d '' args 2>/dev/null <"$dir/cmdline" || continue
    [ "${#args[@]}" -ge 3 ] && [ "${args[0]##*/}" = jackd ] && [ "${args[1]}" = -n ] &&
      echo "${dir#/proc/} ${args[2]}"
  done
  return 0
}

# A process that has ended but is not yet reaped (a zombie) counts as gone.
alive() {
  local stat
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 1
  stat="${stat##*) }"
  [ "${stat%% *}" != Z ]
}

stop_process() {
  kill -TERM "$1" 2>/dev/null || return 0
  for _ in $(seq 1 50); do alive "$1" || return 0; sleep 0.1 9>&-; done
  kill -KILL "$1" 2>/dev/null || true
  for _ in $(seq 1 20); do alive "$1" || return 0; sleep 0.1 9>&-; done
}

# Stops what a killed run left under this name and removes its sockets and
# semaphores (a server stopped by SIGKILL leaves them behind).
clear_name() {
  local name="$1" pid dir
  for pid in $(jack_servers | awk -v name="$name" '$2 == name { print $1 }'); do
    echo "stopping the JACK server $name left by an ended run (process $pid)" >&2
    stop_process "$pid"
  done
  for dir in "$JACK_TMP" ${XDG_RUNTIME_DIR:+"$XDG_RUNTIME_DIR"}; do
    rm -f "$dir/jack_${name}_${USER_ID}_"* "$dir/jack_sem.${USER_ID}_${name}_"*
  done
}

# Takes the first free name that is not in $SKIP (fd 9 holds its lock) and
# clears every free name on the way, so a dead run's slot is taken back at the
# next start of any run.
claim_name() {
  local n name
  NAME=""
  for n in $(seq 0 $((POOL_SIZE - 1))); do
    name="pv-jack-$n"
    exec 8>>"$POOL_DIR/$name.lock"
    if flock -n 8; then
      clear_name "$name"
      case " $SKIP " in
        *" $name "*) ;;
        *) if [ -z "$NAME" ]; then NAME="$name"; exec 9>&8; fi ;;
      esac
    fi
    exec 8>&-
  done
  [ -n "$NAME" ]
}

# Children get no lock (fd 9): one outliving this script would keep the name.
running() {
  [ "$(JACK_DEFAULT_SERVER="$1" JACK_NO_START_SERVER=1 jack_wait -c 2>/dev/null 9>&- || true)" = "running" ]
}

JACKD=""
stop_server() {
  if [ -n "$JACKD" ]; then
    stop_process "$JACKD"
    wait "$JACKD" 2>/dev/null || true
    clear_name "$NAME"
    JACKD=""
  fi
  exec 9>&-
}
trap 'stop_server; exit 0' TERM INT

SKIP=""
NOTED=""
deadline=$((SECONDS + WAIT))
while :; do
  until claim_name; do
    [ "$SECONDS" -lt "$deadline" ] ||
      fail "no private JACK server name free after ${WAIT} s: pv-jack-0 to pv-jack-$((POOL_SIZE - 1)) are all taken by tests or programs still running (locks in $POOL_DIR); wait for them to end, or stop them"
    sleep 0.5 9>&-
  done
  # Synchronous (-S): the default asynchronous mode was measured to lose about
  # one large MIDI message in a thousand on a busy machine. No lock on the
  # server: a jackd left running by a killed run must not keep the name. It
  # gets SIGTERM when this script ends, SIGKILL included (setpriv sets the
  # parent-death signal, which exec keeps).
  setpriv --pdeathsig TERM jackd -n "$NAME" -S -d dummy -r 48000 -p 256 </dev/null >"$LOG" 2>&1 8>&- 9>&- &
  JACKD=$!
  # One answer is enough: on a busy machine a second check may fail to connect.
  # The wait ends when it answers or dies; the bound is for a server that hangs.
  up=""
  for _ in $(seq 1 1200); do
    if running "$NAME"; then up=1; break; fi
    alive "$JACKD" || break
    sleep 0.1 9>&-
  done
  [ -n "$up" ] && break
  stop_server
  if grep -qi "too many servers already active" "$LOG"; then
    # Servers of other runs end; those of killed ones never do.
    if [ "$SECONDS" -lt "$deadline" ]; then
      [ -n "$NOTED" ] || echo "JACK has no free server slot: waiting up to ${WAIT} s" >&2
      NOTED=1
      sleep 1
      continue
    fi
    waited=""
    [ "$WAIT" -gt 0 ] && waited=", still after ${WAIT} s"
    fail "JACK refused a server: all its server slots on this machine are taken (jackd: too many servers already active${waited}); stop the JACK servers no longer needed (ps -C jackd lists them), or, if none runs, remove /dev/shm/jack-shm-registry: killed servers still hold the slots"
  fi
  if grep -q "server already active" "$LOG" && [ -z "$SKIP" ]; then
    # The name's slot is held by a live process that is no jackd of ours
    # (a reused process id): take another name.
    SKIP="$NAME"
    continue
  fi
  fail "JACK did not start a server (jackd: $(grep -v '^$' "$LOG" | tail -n 1)); 'jackd -n $NAME -d dummy' shows why"
done

echo "ready: $NAME"
# Until asked to stop, or until the starter is gone (killed, say): the server
# lives no longer than the run that uses it.
while alive "$PPID" && alive "$JACKD"; do
  sleep 0.5 9>&- &
  wait $! || true
done
stop_server
