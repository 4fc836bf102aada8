#!/usr/bin/env bash
# Runs a build's network server for a bounded time under the load of
# scripts/server_stress.py, with the program's own `-l` client started every
# 0.3 s beside it, each run inside a network namespace of its own: only its
# loopback is reached, and the default port is free there. Every run gets a
# fresh configuration folder with the log console on; one line per run gives
# the server's exit status, its sanitizer reports and core files.
# server-stress.sh [BUILD_DIR] [SECONDS] [RUNS]  (default build-asan 60 1; at
# most 600 s and 100 runs). Needs root: for the namespace and the other users.
# STRESS_USERS, STRESS_RESETS and STRESS_FLOOD set the ordinary users, the
# reset floods and the threads of the bad-magic flood (default 1, 4 and 8),
# STRESS_CLIENT the program the `-l` client runs (default the tree's),
# STRESS_KEEP the folder the runs are kept in (default a new one under
# /dev/shm). The caller's ASAN_OPTIONS, UBSAN_OPTIONS and TSAN_OPTIONS are
# added to the tool's, but the sanitizer keeps SIGSEGV and core files stay
# on. Ctrl-C ends the run in progress (its line is still given) and the rest.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
port=6742

# The program's crash recorder takes SIGSEGV over from the sanitizer, which
# then reports nothing for a fault it did not catch itself: it keeps it here.
# ASan and TSan turn core files off; they are counted, so they stay on.
kept="allow_user_segv_handler=0:disable_coredump=0"
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}:$kept"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export TSAN_OPTIONS="halt_on_error=0:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}:$kept"

# The exit status of background process $1; a trapped signal ends a wait
# early (above 128) while the process still runs, so it is waited for again.
wait_status() {
  local status
  while :; do
    wait "$1"; status=$?
    if [ "$status" -gt 128 ] && kill -0 "$1" 2>/dev/null; then
      continue
    fi
    return "$status"
  done
}

if [ "${1:-}" = --run ]; then
  # One run, inside the namespace: --run PROGRAM SECONDS DIR. Only as root in
  # a network namespace just made (no link up yet, not even the loopback; not
  # the first process's where that can be read): anywhere else the load would
  # reach the caller's port 6742.
  links="$(ip -o link show 2>/dev/null)"
  own_ns="$(readlink /proc/self/ns/net 2>/dev/null)"; init_ns="$(readlink /proc/1/ns/net 2>/dev/null)"
  if [ "$(id -u)" != 0 ] || [ -z "$links" ] || grep -q '<[^>]*UP' <<< "$links" \
     || [ -z "$own_ns" ] || [ "$own_ns" = "$init_ns" ]; then
    echo "server-stress.sh --run: only as the tool runs it, as root in a network namespace of its own" >&2
    exit 2
  fi
  program="$2"; seconds="$3"; dir="$4"
  client="${STRESS_CLIENT:-$program}"
  ending=0
  trap 'ending=1' INT TERM HUP
  ip link set lo up
  ulimit -c unlimited
  mkdir -p "$dir/config"
  echo '{"LogManager": {"log_console": true, "loglevel": 6}}' > "$dir/config/Lumivex.json"
  cd "$dir" || exit 1
  "$program" --server --config "$dir/config" --nodetect > server.out 2> server.err &
  server=$!
  for _ in $(seq 100); do
    ss -ltnH "( sport = :$port )" | grep -q . && break
    sleep 0.1
  done
  # A session of its own, so that its roles can be stopped together.
  setsid python3 "$root/scripts/server_stress.py" "$port" "$seconds" > load.out 2>&1 &
  load=$!
  end=$((SECONDS + seconds))
  while [ "$ending" = 0 ] && [ "$SECONDS" -lt "$end" ] && kill -0 "$server" 2>/dev/null; do
    timeout 20 "$client" -l --config "$dir/config" > /dev/null 2>&1 &
    sleep 0.3
  done
  if [ "$ending" = 1 ]; then
    echo "interrupted after $((seconds - (end - SECONDS))) s" >> load.out
    kill -TERM -- "-$load" 2>/dev/null
  fi
  wait_status "$load"
  kill -TERM "$server" 2>/dev/null
  for _ in $(seq 300); do
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$server" 2>/dev/null && echo "the server did not stop within 30 s" >> load.out
  wait_status "$server"
  echo "$?" > server.rc
  if [ "$ending" = 1 ]; then
    # The clients still running (each under its own timeout).
    kill -TERM $(jobs -p) 2>/dev/null
  fi
  until wait; do :; done
  exit 0
fi

if [ "$(id -u)" != 0 ]; then
  echo "server-stress.sh: run it as root (a network namespace, other users)" >&2
  exit 2
fi
build="$(cd "${1:-$root/build-asan}" && pwd)" || exit 2
seconds="${2:-60}"; runs="${3:-1}"
[ "$seconds" -le 600 ] || seconds=600
[ "$runs" -le 100 ] || runs=100
keep="${STRESS_KEEP:-$(mktemp -d /dev/shm/server-stress.XXXXXX)}"

# Core files land in the server's folder only when the kernel names them
# relative to it; then they are found by that name.
core_pattern="$(cat /proc/sys/kernel/core_pattern 2>/dev/null)"
core_glob=""
case "$core_pattern" in
  ''|'|'*|*/*) ;;
  *) core_glob="$(printf '%s' "$core_pattern" | sed 's/%./*/g')*" ;;
esac
[ -n "${core_glob//\*/}" ] || core_glob=""

# Ctrl-C (or a stop) ends the run in progress: its own process group is not
# the terminal's, so the signal is passed on. No further run starts.
child=""
stopped=0
trap 'stopped=1; [ -n "$child" ] && kill -TERM "$child" 2>/dev/null' INT TERM HUP

failed=0
for run in $(seq "$runs"); do
  dir="$keep/run-$run"
  rm -rf "$dir"
  timeout -k 60 $((seconds + 120)) unshare -n bash "$0" --run "$build/Lumivex" "$seconds" "$dir" &
  child=$!
  wait_status "$child"
  child=""
  rc="$(cat "$dir/server.rc" 2>/dev/null || echo none)"
  reports="$(grep -c 'ERROR: AddressSanitizer\|WARNING: ThreadSanitizer\|ThreadSanitizer:DEADLYSIGNAL\|runtime error' "$dir/server.err" 2>/dev/null)"
  if [ -n "$core_glob" ]; then
    cores="$(find "$dir" -maxdepth 1 -type f -name "$core_glob" ! -name 'server.*' ! -name 'load.out' | wc -l)"
    core_text="core files $cores"
  else
    cores=0
    core_text="core files not kept here (kernel.core_pattern: ${core_pattern:-empty})"
  fi
  echo "run $run: server exit $rc, sanitizer reports ${reports:-0}, $core_text; $(tr '\n' ' ' < "$dir/load.out" 2>/dev/null)"
  if [ "$rc" != 0 ] || [ "${reports:-0}" != 0 ] || [ "$cores" != 0 ]; then
    failed=1
  else
    rm -rf "$dir/config/logs"
  fi
  if [ "$stopped" = 1 ]; then
    echo "stopped after run $run of $runs"
    failed=1
    break
  fi
done
echo "runs kept in $keep"
exit "$failed"
