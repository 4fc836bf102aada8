#!/usr/bin/env bash
# Runs a build's network server for a bounded time under the load of
# scripts/server_stress.py, with the program's own `-l` client started every
# 0.3 s beside it, each run inside a network namespace of its own: only its
# loopback is reached, and the default port is free there. Every run gets a
# fresh configuration folder with the log console on; one line per run gives
# the server's exit status, its sanitizer reports and core files.
# server-stress.sh [BUILD_DIR] [SECONDS] [RUNS]  (default build-asan 60 1; at
# most 600 s and 100 runs). Needs root: for the namespace and the other users.
# STRESS_USERS and STRESS_RESETS set the ordinary users and the reset floods
# (default 1 and 4), STRESS_CLIENT the program the `-l` client runs (default
# the tree's), STRESS_KEEP the folder the runs are kept in (default a new one
# under /dev/shm).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
port=6742

if [ "${1:-}" = --run ]; then
  # One run, inside the namespace: --run PROGRAM SECONDS DIR
  program="$2"; seconds="$3"; dir="$4"
  client="${STRESS_CLIENT:-$program}"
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
  python3 "$root/scripts/server_stress.py" "$port" "$seconds" > load.out 2>&1 &
  load=$!
  end=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$end" ] && kill -0 "$server" 2>/dev/null; do
    timeout 20 "$client" -l --config "$dir/config" > /dev/null 2>&1 &
    sleep 0.3
  done
  wait "$load"
  kill -TERM "$server" 2>/dev/null
  for _ in $(seq 300); do
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$server" 2>/dev/null && echo "the server did not stop within 30 s" >> load.out
  wait "$server"
  echo "$?" > server.rc
  wait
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
# The program's crash recorder takes SIGSEGV over from the sanitizer, which
# then reports nothing for a fault it did not catch itself: it keeps it here.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:halt_on_error=1:allow_user_segv_handler=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=0:second_deadlock_stack=1:allow_user_segv_handler=0:suppressions=$root/tests/tsan.supp}"

failed=0
for run in $(seq "$runs"); do
  dir="$keep/run-$run"
  rm -rf "$dir"
  timeout $((seconds + 120)) unshare -n bash "$0" --run "$build/Lumivex" "$seconds" "$dir"
  rc="$(cat "$dir/server.rc" 2>/dev/null || echo none)"
  reports="$(grep -c 'ERROR: AddressSanitizer\|WARNING: ThreadSanitizer\|ThreadSanitizer:DEADLYSIGNAL\|runtime error' "$dir/server.err" 2>/dev/null)"
  cores="$(find "$dir" -maxdepth 1 -name 'core*' | wc -l)"
  echo "run $run: server exit $rc, sanitizer reports ${reports:-0}, core files $cores; $(tr '\n' ' ' < "$dir/load.out")"
  if [ "$rc" != 0 ] || [ "${reports:-0}" != 0 ] || [ "$cores" != 0 ]; then
    failed=1
  else
    rm -rf "$dir/config/logs"
  fi
done
echo "runs kept in $keep"
exit "$failed"
