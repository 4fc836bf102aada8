# Helpers of the live soak tools (server-stress.sh, device-soak.sh), sourced
# by them: sanitizer options, waits, the namespace check, report and core
# counts. Sets $soak_root, the repository.
soak_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The program's crash recorder takes SIGSEGV over from the sanitizer, which
# then reports nothing for a fault it did not catch itself: it keeps it here.
# ASan and TSan turn core files off; they are counted, so they stay on.
soak_kept="allow_user_segv_handler=0:disable_coredump=0"
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}:$soak_kept"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export TSAN_OPTIONS="halt_on_error=0:second_deadlock_stack=1:suppressions=$soak_root/tests/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}:$soak_kept"

# What starts a sanitizer report in a process's standard error.
SOAK_REPORT_LINES='ERROR: AddressSanitizer\|WARNING: ThreadSanitizer\|ThreadSanitizer:DEADLYSIGNAL\|runtime error'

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

# Exits unless this is root in a network namespace just made (no link up yet,
# not even the loopback; not the first process's where that can be read):
# anywhere else the load would reach the caller's port 6742. $1 names the tool.
soak_require_fresh_namespace() {
  local links own_ns init_ns
  links="$(ip -o link show 2>/dev/null)"
  own_ns="$(readlink /proc/self/ns/net 2>/dev/null)"; init_ns="$(readlink /proc/1/ns/net 2>/dev/null)"
  if [ "$(id -u)" != 0 ] || [ -z "$links" ] || grep -q '<[^>]*UP' <<< "$links" \
     || [ -z "$own_ns" ] || [ "$own_ns" = "$init_ns" ]; then
    echo "$1 --run: only as the tool runs it, as root in a network namespace of its own" >&2
    exit 2
  fi
}

# Waits up to $2 tenths of a second for a listener on loopback port $1; fails
# at once when the caller's $ending is 1 (its stop trap sets it).
soak_wait_port() {
  local _
  for _ in $(seq "$2"); do
    ss -ltnH "( sport = :$1 )" | grep -q . && return 0
    [ "${ending:-0}" = 0 ] || return 1
    sleep 0.1
  done
  return 1
}

# Writes what the threads of process $1 are doing to file $2: each thread's
# state and kernel stack, then gdb's stacks when gdb is there. gdb reads no
# terminal, no init file and no debug-info server, and its output reaches the
# file as it is written.
soak_write_stacks() {
  local task
  {
    echo "process $1: $(grep '^State:' "/proc/$1/status" 2>/dev/null)"
    for task in /proc/"$1"/task/*; do
      echo "thread ${task##*/} $(cat "$task/comm" 2>/dev/null): $(grep '^State:' "$task/status" 2>/dev/null)," \
           "waiting in $(cat "$task/wchan" 2>/dev/null)"
      sed 's/^/    /' "$task/stack" 2>/dev/null
    done
  } > "$2" 2>&1
  if command -v gdb > /dev/null; then
    echo "gdb:" >> "$2"
    timeout -k 5 60 stdbuf -oL -eL gdb -p "$1" -batch -nx -iex 'set debuginfod enabled off' -ex 'set pagination off' \
      -ex 'thread apply all bt' < /dev/null >> "$2" 2>&1 || echo "gdb ended with status $?" >> "$2"
  fi
}

# Sends signal $3 (default TERM) to $1 and waits up to $2 s for it; then
# SIGKILL, after writing its threads' stacks to $SOAK_STACKS/stacks-$1.txt
# when SOAK_STACKS is set. The status is left in $soak_rc, and $soak_stuck
# is 1 when it had to be killed.
soak_stop() {
  local _
  soak_stuck=0
  kill -"${3:-TERM}" "$1" 2>/dev/null
  for _ in $(seq $(($2 * 10))); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null && [ -n "${SOAK_STACKS:-}" ]; then
    soak_write_stacks "$1" "$SOAK_STACKS/stacks-$1.txt"
  fi
  kill -KILL "$1" 2>/dev/null && soak_stuck=1
  wait_status "$1"
  soak_rc=$?
}

# Core files land in a process's folder only when the kernel names them
# relative to it; then they are found by the name in $soak_core_glob (empty
# when the kernel keeps them elsewhere, as $soak_core_pattern says).
soak_core_pattern="$(cat /proc/sys/kernel/core_pattern 2>/dev/null)"
soak_core_glob=""
case "$soak_core_pattern" in
  ''|'|'*|*/*) ;;
  *) soak_core_glob="$(printf '%s' "$soak_core_pattern" | sed 's/%./*/g')*" ;;
esac
[ -n "${soak_core_glob//\*/}" ] || soak_core_glob=""

# The core files in folder $1 (not below it); the names after it are the
# tool's own files there that the glob may match.
soak_count_cores() {
  local dir="$1" not=() name
  shift
  for name in "$@"; do not+=(! -name "$name"); done
  find "$dir" -maxdepth 1 -type f -name "$soak_core_glob" "${not[@]}" | wc -l
}

# The sanitizer report lines in the files given (0 when there are none).
soak_count_reports() {
  cat "$@" 2>/dev/null | grep -c "$SOAK_REPORT_LINES"
}
