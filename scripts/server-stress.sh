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
# STRESS_KEEP the folder failed runs are kept in (default a new one under
# /dev/shm, removed when no run failed; a good run's folder goes, its line
# holds the load's counts). The caller's ASAN_OPTIONS, UBSAN_OPTIONS and TSAN_OPTIONS are
# added to the tool's, but the sanitizer keeps SIGSEGV and core files stay
# on. Ctrl-C ends the run in progress (its line is still given) and the rest.
set -uo pipefail
. "$(dirname "$0")/soak-lib.sh"
root="$soak_root"
port=6742

if [ "${1:-}" = --run ]; then
  # One run, inside the namespace: --run PROGRAM SECONDS DIR.
  soak_require_fresh_namespace server-stress.sh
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
  soak_wait_port "$port" 100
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
  reports="$(soak_count_reports "$dir/server.err")"
  if [ -n "$soak_core_glob" ]; then
    cores="$(soak_count_cores "$dir" 'server.*' 'load.out')"
    core_text="core files $cores"
  else
    cores=0
    core_text="core files not kept here (kernel.core_pattern: ${soak_core_pattern:-empty})"
  fi
  echo "run $run: server exit $rc, sanitizer reports ${reports:-0}, $core_text; $(tr '\n' ' ' < "$dir/load.out" 2>/dev/null)"
  if [ "$rc" != 0 ] || [ "${reports:-0}" != 0 ] || [ "$cores" != 0 ]; then
    failed=1
  else
    rm -rf "$dir"
  fi
  if [ "$stopped" = 1 ]; then
    echo "stopped after run $run of $runs"
    failed=1
    break
  fi
done
if [ -z "${STRESS_KEEP:-}" ] && rmdir "$keep" 2>/dev/null; then
  echo "no run failed: nothing kept"
else
  echo "failed runs kept in $keep"
fi
exit "$failed"
