#!/usr/bin/env bash
# Live soak of how devices are handed over and freed, on a build's real
# program and the demo devices, each round inside a network namespace of its
# own (only its loopback is reached; port 6742 is free there) with its own
# Xvfb display. Set-ups:
#   1 service restart: the window mirroring a `--server` that is stopped
#     (SIGTERM in one pass, SIGKILL in another) and started again
#     SOAK_RESTARTS times (default 10), 1.5 s down and about 4 s up;
#   2 foreign rescans: uid 4101 asking a rescan every 50 ms, to the window's
#     own `--gui --server` and to the `--server` the window mirrors, and the
#     window stopped at a random time;
#   3 count change: root rewriting the mirrored server's demo device list
#     every 2 s, then asking a rescan;
#   4 start-ups: SOAK_STARTUPS windows (default 5) one after another as
#     clients of a running `--server`, each stopped once it shows the devices;
#   5 profiles under rescans: uid 4101 asking a rescan every 3 s and timing
#     each pass, root saving and loading in turn a profile that keeps 300
#     absent devices, uids 4102 and 4103 loading it as fast as answered; a
#     round is bad when fewer than 3 in 5 of the passes complete, their
#     median is longer than 3 s, a request of root's waits over 15 s or goes
#     unanswered, fewer devices are listed at the end than at the start, or
#     the server takes over 5 s to stop;
#   6 listing with a server: `--server --server-port P -ld` run again and
#     again (1000 times at most) beside three users' rescans to P.
# device-soak.sh [BUILD_DIR] [SET-UPS] [ROUNDS] [SECONDS]: default build-asan,
# all (or a list such as 1,3,5), 1 round, each set-up's own length (30 s;
# 60 s for set-up 5; at most 600 s, 20 rounds, 50 restarts or start-ups).
# Needs root (for the namespaces and the other users), and Xvfb for the window
# set-ups 1 to 4. Each round has a /tmp of its own, so its display's socket
# and lock files meet none of the machine's; a checkout or a SOAK_KEEP folder
# under /tmp is bound into it at its own path. A round that started no
# program is bad. One line per set-up
# gives the rounds run and bad, and what was bad: signal deaths, core files,
# crash records, sanitizer lines, other exit codes, and for the window set-ups
# whether the window showed the devices again; in set-ups 1, 2 and 4, whose
# lists always hold the demo board, a power-cycle prompt is bad as well; set-up
# 5 adds its passes and root's answers. Bad rounds stay in SOAK_KEEP (default a
# new folder under /dev/shm), and the clients' counts of the others in a
# ROUND.load file there: the folder stays after every run. The sanitizer
# options are those of server-stress.sh. Ctrl-C (or SIGTERM) ends the round in
# progress in order, every wait in it at once, with its set-up's line saying
# it was interrupted, and starts no other.
set -uo pipefail
. "$(dirname "$0")/soak-lib.sh"
root="$soak_root"
port=6742
driver="$root/scripts/device_soak.py"
# Backstops (SOAK_SHOW_WAIT sets the first): a start of the sanitizer build
# on a busy machine takes long.
SHOW_WAIT_S="${SOAK_SHOW_WAIT:-120}"
STOP_WAIT_S=60
DOWN_S=1.5
UP_S=4
ABSENT_DEVICES=300
MAX_LISTINGS=1000
RESCAN_EVERY_S=3
SERVER_STOP_MAX_S=5

# Sleeps $1 s (tenths allowed) in short slices, ending early once the round
# is asked to end.
nap() {
  local end
  # In tenths first: awk's integers may stop at 2^31.
  end=$(($(date +%s%N) + $(awk -v s="$1" 'BEGIN { printf "%d", s * 10 }') * 100000000))
  while [ "$ending" = 0 ] && [ "$(date +%s%N)" -lt "$end" ]; do
    sleep 0.1
  done
}

bad() {
  echo "$*" >> "$dir/bad"
}

# Runs a command in the background and waits for it; once the round is asked
# to end, the command is ended (SIGTERM) and waited for. Returns its status.
cut_short() {
  local pid status
  "$@" &
  pid=$!
  while :; do
    wait "$pid"; status=$?
    [ "$status" -gt 128 ] && kill -0 "$pid" 2>/dev/null || return "$status"
    [ "$ending" = 0 ] || kill -TERM "$pid" 2>/dev/null
  done
}

# A fresh demo configuration folder $dir/$1; its path is printed.
demo_config() {
  bash "$root/scripts/demo-config.sh" "$dir/$1"
}

# Starts the program in the background as process $1 (its output in $1.out
# and $1.err, its runtime folder $dir/rt/$1); the rest are its arguments.
# Its process id is left in $started, its name in $dir/started.
start() {
  local name="$1"
  shift
  echo "$name" >> "$dir/started"
  mkdir -p -m 0700 "$dir/rt/$name"
  XDG_RUNTIME_DIR="$dir/rt/$name" "$program" "$@" >> "$dir/$name.out" 2>> "$dir/$name.err" &
  started=$!
}

start_server() {
  start "$1" --server --config "$server_config"
  soak_wait_port "$port" $((SHOW_WAIT_S * 10)) || [ "$ending" = 1 ] || bad "$1 did not listen on port $port"
}

# The window gives up on a display that does not answer within 3 s; a busy
# Xvfb just left by the last window can take that long, so it is asked first
# (when xdpyinfo is there), and a window that gave up says so.
start_window() {
  local name="$1" config="$2" _
  shift 2
  if command -v xdpyinfo > /dev/null; then
    for _ in $(seq 30); do
      [ "$ending" = 0 ] || break
      cut_short timeout 5 xdpyinfo > /dev/null 2>&1 && break
      sleep 0.5
    done
  fi
  start "$name" --config "$config" "$@"
}
window_gave_up() {
  grep -q 'cannot connect to the X display' "$dir/$1.err" 2>/dev/null \
    && bad "$1 found no answer from display :$display"
}

# Stops process $1 (named $2) with signal $3 (default TERM) and notes an
# exit other than $4 (default 0).
finish() {
  soak_stop "$1" "$STOP_WAIT_S" "${3:-TERM}"
  window_gave_up "$2"
  if [ "$soak_stuck" = 1 ]; then
    bad "$2 did not stop within $STOP_WAIT_S s (its stacks: stacks-$1.txt)"
  else
    exit_seen "$2" "$soak_rc" "${4:-0}"
  fi
}

# Waits for process $1 (named $2) to end by itself, up to SHOW_WAIT_S, and
# notes an exit other than 0.
await_exit() {
  local _
  for _ in $(seq $((SHOW_WAIT_S * 10))); do
    kill -0 "$1" 2>/dev/null && [ "$ending" = 0 ] || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then
    [ "$ending" = 1 ] || bad "$2 did not end within $SHOW_WAIT_S s"
    finish "$1" "$2"
    return
  fi
  wait_status "$1"
  exit_seen "$2" $? 0
}

# Notes exit status $2 of process $1 when it is not $3.
exit_seen() {
  [ "$2" = "$3" ] && return
  echo "$1=$2" >> "$dir/exits"
  if [ "$2" -gt 128 ]; then
    bad "$1 died of signal $(kill -l "$(($2 - 128))" 2>/dev/null || echo "$(($2 - 128))")"
  else
    bad "$1 exit $2"
  fi
}

# The window's log file in configuration folder $1, and its size.
window_log() {
  ls -t "$1"/logs/*.log 2>/dev/null | head -n 1
}
log_size() {
  local log
  log="$(window_log "$1")"
  if [ -n "$log" ]; then stat -c %s "$log"; else echo 0; fi
}

# Waits until the window (process $1, configuration $2) logs a device list
# that is not empty past byte $3 of its log; fails when it does not within
# SHOW_WAIT_S, ends, or the round is asked to end.
wait_shown() {
  local _ log
  for _ in $(seq $((SHOW_WAIT_S * 10))); do
    log="$(window_log "$2")"
    if [ -n "$log" ] && tail -c +"$(($3 + 1))" "$log" | grep -q '\[Restore\] refresh: visible=[1-9]'; then
      return 0
    fi
    [ "$ending" = 0 ] && kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Counts a window's showing ($1 is 1) in $dir/shown: "SHOWN OUT-OF". A wait
# cut short by the round's end counts for nothing.
shown() {
  local yes=0 of=0
  [ "$1" = 1 ] || [ "$ending" = 0 ] || return 0
  [ -f "$dir/shown" ] && read -r yes of < "$dir/shown"
  if [ "$1" = 1 ]; then
    yes=$((yes + 1))
  else
    bad "a window did not show the devices within $SHOW_WAIT_S s"
  fi
  echo "$yes $((of + 1))" > "$dir/shown"
}

# Runs a driver command in a session of its own; its pid is left in $load.
drive() {
  setsid python3 "$driver" "$@" >> "$dir/load.out" 2>&1 &
  load=$!
}
end_drive() {
  kill -TERM -- "-$1" 2>/dev/null
  wait_status "$1"
}
# Waits for driver $1 to end by itself, ending it once the round is asked to end.
wait_drive() {
  while kill -0 "$1" 2>/dev/null; do
    if [ "$ending" = 1 ]; then
      end_drive "$1"
      return
    fi
    sleep 0.1
  done
  wait_status "$1"
}

start_xvfb() {
  local _
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 3> "$dir/display" > "$dir/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    display="$(cat "$dir/display" 2>/dev/null)"
    [ -n "$display" ] && return 0
    [ "$ending" = 0 ] || return 1
    sleep 0.1
  done
  bad "Xvfb gave no display"
  return 1
}

# 1: the window through server restarts, a pass with each stop signal.
setup_restart() {
  local how i server window config offset begin
  for how in TERM KILL; do
    [ "$ending" = 0 ] || break
    start_server "server-$how"; server=$started
    config="$(demo_config "window-$how")"
    start_window "window-$how" "$config"; window=$started
    wait_shown "$window" "$config" 0; shown $((1 - $?))
    for i in $(seq "$restarts"); do
      [ "$ending" = 0 ] || break
      finish "$server" "server-$how" "$how" "$([ "$how" = KILL ] && echo 137 || echo 0)"
      nap "$DOWN_S"
      offset="$(log_size "$config")"
      begin=$SECONDS
      start_server "server-$how"; server=$started
      wait_shown "$window" "$config" "$offset"; shown $((1 - $?))
      nap $((UP_S - (SECONDS - begin) > 0 ? UP_S - (SECONDS - begin) : 0))
    done
    finish "$window" "window-$how"
    finish "$server" "server-$how"
  done
}

# 2: uid 4101's rescans, to the window's own server and to the mirrored one;
# the window is stopped at a random time while they run.
setup_rescans() {
  local mirror config server="" window stop_at
  for mirror in 0 1; do
    [ "$ending" = 0 ] || break
    config="$(demo_config "window-$mirror")"
    if [ "$mirror" = 1 ]; then
      start_server server; server=$started
      start_window window-mirror "$config"; window=$started
    else
      start_window window-server "$config" --gui --server; window=$started
      soak_wait_port "$port" $((SHOW_WAIT_S * 10)) || [ "$ending" = 1 ] || bad "the window did not listen on port $port"
    fi
    wait_shown "$window" "$config" 0; shown $((1 - $?))
    drive rescans "$port" "$seconds" 4101
    stop_at=$((seconds / 3 + RANDOM % (seconds - seconds / 3 + 1)))
    nap "$stop_at"
    echo "window-$mirror stopped after $stop_at s of rescans" >> "$dir/load.out"
    finish "$window" "$([ "$mirror" = 1 ] && echo window-mirror || echo window-server)"
    if [ "$mirror" = 1 ]; then
      wait_drive "$load"
      finish "$server" server
    else
      end_drive "$load"
    fi
  done
}

# 3: the mirrored server's device count changing every 2 s.
setup_counts() {
  local config server window offset seen
  start_server server; server=$started
  config="$(demo_config window)"
  start_window window "$config"; window=$started
  wait_shown "$window" "$config" 0; shown $((1 - $?))
  offset="$(log_size "$config")"
  drive counts "$port" "$seconds" "$server_config/Lumivex.json"
  wait_drive "$load"
  nap "$UP_S"
  seen="$(tail -c +"$((offset + 1))" "$(window_log "$config")" | grep -o 'refresh: visible=[1-9][0-9]*' \
          | sed 's/.*=//' | sort -un | tr '\n' ' ')"
  echo "visible counts $seen" >> "$dir/load.out"
  # The list goes 3, 7, 4, 2, 6 and 5 devices: the window shows most of them.
  set -- $seen
  [ "$#" -ge 3 ] || [ "$ending" = 1 ] || bad "the window showed only the counts ${seen:-none}"
  finish "$window" window
  finish "$server" server
}

# 4: windows started one after another as the server's clients.
setup_startups() {
  local server i config window
  start_server server; server=$started
  for i in $(seq "$startups"); do
    [ "$ending" = 0 ] || break
    config="$(demo_config "window-$i")"
    start_window "window-$i" "$config"; window=$started
    wait_shown "$window" "$config" 0; shown $((1 - $?))
    finish "$window" "window-$i"
  done
  finish "$server" server
}

# 5: profile saves and loads beside another user's timed rescans.
setup_profiles() {
  local server passes stop_begin stop_ms line before after
  start_server server; server=$started
  cut_short python3 "$driver" listed "$port" > "$dir/listed" 2>> "$dir/load.out"
  before="$(cat "$dir/listed")"
  if cut_short python3 "$driver" save "$port" soak >> "$dir/load.out" 2>&1 \
     && python3 "$driver" absent "$server_config/profiles/soak.json" "$ABSENT_DEVICES" >> "$dir/load.out" 2>&1; then
    drive passes "$port" "$seconds" "$RESCAN_EVERY_S" 4101; passes=$load
    drive profiles "$port" "$seconds" soak 4102 4103
    wait_drive "$load"
    wait_drive "$passes"
    # Counts cut short by an interrupt say nothing of a stall.
    if [ "$ending" = 0 ]; then
      grep '^stall: ' "$dir/load.out" | while read -r line; do bad "stalled ${line#stall: }"; done
      cut_short python3 "$driver" listed "$port" > "$dir/listed" 2>> "$dir/load.out"
      after="$(cat "$dir/listed")"
      echo "summary: ${after:-no} of ${before:-?} devices listed at the end" >> "$dir/load.out"
      # Fewer than at the start: a pass never ended, or dropped devices.
      [ -n "$after" ] && [ "$after" -ge "${before:-0}" ] || bad "${after:-no} of ${before:-?} devices listed at the end"
    fi
  elif [ "$ending" = 0 ]; then
    bad "the profile of $ABSENT_DEVICES absent devices was not made"
  fi
  stop_begin=$(date +%s%N)
  finish "$server" server
  stop_ms=$((($(date +%s%N) - stop_begin) / 1000000))
  echo "summary: the server stopped $((stop_ms / 1000)).$(printf '%03d' $((stop_ms % 1000))) s after SIGTERM" >> "$dir/load.out"
  [ "$stop_ms" -le $((SERVER_STOP_MAX_S * 1000)) ] || bad "the server took over $SERVER_STOP_MAX_S s to stop"
}

# 6: `--server --server-port P -ld` again and again for the round's time,
# while peers ask rescans on P.
setup_listing() {
  local i=0 listing listing_port=6750 listed=0 end=$((SECONDS + seconds))
  drive rescans "$listing_port" "$seconds" 4101 4102 4103
  while [ "$ending" = 0 ] && [ "$SECONDS" -lt "$end" ] && [ "$i" -lt "$MAX_LISTINGS" ]; do
    i=$((i + 1))
    start "list-$i" --server --server-port "$listing_port" -ld --config "$server_config"; listing=$started
    await_exit "$listing" "list-$i"
    grep -q 'Demo Keyboard' "$dir/list-$i.out" && listed=$((listed + 1))
  done
  end_drive "$load"
  echo "listed the demo devices $listed of $i times" >> "$dir/load.out"
  [ "$listed" = "$i" ] || bad "a listing lacked the demo devices"
}

# Mounts a tmpfs on /tmp that shows each folder given that lies under the
# machine's /tmp at its own path: they are bound into it before it is moved
# there (a folder inside one bound already comes with it).
private_tmp() {
  local tmp fresh paths path under
  tmp="$(realpath -e /tmp)" || return 1
  fresh="$dir/.round-tmp"
  mkdir -p "$fresh" && mount -t tmpfs -o mode=1777,size=256m soak-tmp "$fresh" || return 1
  paths="$(for path in "$@"; do realpath -e "$path" || exit 1; done | LC_ALL=C sort -u)" || return 1
  while IFS= read -r path; do
    case "$path" in "$tmp"/*) ;; *) continue ;; esac
    under="$fresh/${path#"$tmp"/}"
    [ -e "$under" ] && continue
    mkdir -p "$under" && mount --bind "$path" "$under" || return 1
  done <<< "$paths"
  mount --move "$fresh" /tmp
}

if [ "${1:-}" = --run ]; then
  # One round, inside the namespaces: --run SET-UP PROGRAM SECONDS DIR.
  soak_require_fresh_namespace device-soak.sh
  setup="$2"; program="$3"; seconds="$4"; dir="$5"
  restarts="${SOAK_RESTARTS:-10}"; startups="${SOAK_STARTUPS:-5}"
  ending=0
  export SOAK_STACKS="$dir"
  trap 'ending=1' INT TERM HUP
  # The tool asks this shell, not the round's whole group, to end the round.
  echo "$$" > "$dir/round.pid"
  # A /tmp of the round's own in its own mount namespace: its Xvfb's socket
  # and lock files replace none of a display the machine runs. What the round
  # reads or writes under the machine's /tmp (the staged program, a checkout,
  # the round's folder) is bound into it at the same path.
  if ! mount --make-rprivate / || ! private_tmp "$(dirname "$program")" "$root" "$dir"; then
    bad "the round's own /tmp could not be mounted"
    exit 0
  fi
  ip link set lo up
  ulimit -c unlimited
  mkdir -p "$dir/home"
  export HOME="$dir/home"
  unset WAYLAND_DISPLAY
  cd "$dir" || exit 1
  : > "$dir/bad"
  server_config="$(demo_config server-config)"
  case "$setup" in
    1|2|3|4)
      if ! start_xvfb; then
        [ -z "${xvfb:-}" ] || finish "$xvfb" Xvfb
        exit 0
      fi
      export DISPLAY=":$display" QT_QPA_PLATFORM=xcb ;;
  esac
  case "$setup" in
    1) setup_restart ;;
    2) setup_rescans ;;
    3) setup_counts ;;
    4) setup_startups ;;
    5) setup_profiles ;;
    6) setup_listing ;;
  esac
  [ "$ending" = 0 ] || echo "after $SECONDS s" > "$dir/interrupted"
  case "$setup" in
    1|2|4)
      prompted="$(grep -l 'MCU recovery prompt' "$dir"/window*/logs/*.log 2>/dev/null | wc -l)"
      [ "$prompted" = 0 ] || bad "$prompted window(s) showed the power-cycle prompt" ;;
  esac
  [ -z "${xvfb:-}" ] || finish "$xvfb" Xvfb
  # What is left: a process that would not stop, a driver.
  kill -KILL $(jobs -p) 2>/dev/null
  until wait; do :; done
  exit 0
fi

# Lines read on standard input, each alike kind once, with its count: process
# names lose their number ("list-7" is "list").
tally() {
  sed -E 's/-[0-9]+([ =]|$)/\1/' | sort | uniq -c | sort -rn | sed -E 's/^ *([0-9]+) (.*)/\2 x\1/'
}

# A copy of the build's program and the libraries it loads from beside it
# (the window's among them), which a build beside the soak cannot relink: a
# link in progress leaves a file without its execute bits, and a set that
# changed while it was copied is copied again.
stage_program() {
  local _ files before
  for _ in $(seq 60); do
    files=("$1/Lumivex" "$1"/lib*.so)
    before="$(stat -c '%n %s %Y %A' "${files[@]}" 2>/dev/null)"
    if [ -x "$1/Lumivex" ] && ! grep -q ' -rw-' <<< "$before" && cp "${files[@]}" "$2/" \
       && [ "$before" = "$(stat -c '%n %s %Y %A' "${files[@]}" 2>/dev/null)" ]; then
      return 0
    fi
    sleep 5
  done
  return 1
}

if [ "$(id -u)" != 0 ]; then
  echo "device-soak.sh: run it as root (the namespaces, other users)" >&2
  exit 2
fi
given_build="${1:-$root/build-asan}"
if [ ! -x "$given_build/Lumivex" ]; then
  echo "device-soak.sh: no program at $given_build/Lumivex: give a build folder that holds one" \
       "(device-soak.sh BUILD_DIR [SET-UPS] [ROUNDS] [SECONDS]; the default, build-asan, is the sanitizer build)" >&2
  exit 2
fi
build="$(cd "$given_build" && pwd)" || exit 2
setups="${2:-all}"; rounds="${3:-1}"; given_seconds="${4:-}"
[ "$setups" = all ] && setups=1,2,3,4,5,6
if grep -q '[1-4]' <<< "$setups" && ! command -v Xvfb > /dev/null; then
  echo "device-soak.sh: set-ups 1 to 4 run the window on an Xvfb display: install Xvfb (Debian's xvfb) or name set-ups 5 and 6 only" >&2
  exit 2
fi
[ "$rounds" -le 20 ] || rounds=20
for bound in SOAK_RESTARTS SOAK_STARTUPS; do
  [ "${!bound:-0}" -le 50 ] || export "$bound=50"
done
keep="${SOAK_KEEP:-$(mktemp -d /dev/shm/device-soak.XXXXXX)}"
stage="$(mktemp -d /tmp/device-soak-program.XXXXXX)"
trap 'rm -rf "$stage"' EXIT
if ! stage_program "$build" "$stage"; then
  echo "device-soak.sh: the program of $build could not be copied whole within 5 minutes" >&2
  exit 2
fi
names=([1]="service restart" [2]="foreign rescans" [3]="count change" [4]="start-ups"
       [5]="profiles under rescans" [6]="listing with a server")

# Ctrl-C (or a stop) asks the round's own shell to end the round, which stops
# its processes in order: a signal to timeout's group would reach them all at
# once. Before that shell is up, timeout passes it on.
child=""
stopped=0
end_round() {
  stopped=1
  [ -n "$child" ] || return
  if [ -s "$dir/round.pid" ]; then
    kill -TERM "$(cat "$dir/round.pid")" 2>/dev/null
  else
    kill -TERM "$child" 2>/dev/null
  fi
}
trap end_round INT TERM HUP

failed=0
for setup in ${setups//,/ }; do
  [ -n "${names[$setup]:-}" ] || { echo "device-soak.sh: no set-up $setup" >&2; failed=1; continue; }
  seconds="${given_seconds:-$([ "$setup" = 5 ] && echo 60 || echo 30)}"
  [ "$seconds" -le 600 ] || seconds=600
  [ "$seconds" -ge 3 ] || seconds=3
  run=0 bad_rounds=0 deaths=0 cores=0 records=0 reports=0 shown_yes=0 shown_of=0 what="" kept="" interrupted="" counts=""
  for round in $(seq "$rounds"); do
    dir="$keep/setup-$setup-round-$round"
    rm -rf "$dir"; mkdir -p "$dir"
    limit=$((seconds * 2 + 3600))
    timeout -k 60 "$limit" unshare -n -m bash "$0" --run "$setup" "$stage/Lumivex" "$seconds" "$dir" 2> "$dir/round.log" &
    child=$!
    wait_status "$child"
    [ "$?" != 124 ] || echo "the round ran out of its $limit s" >> "$dir/bad"
    [ -s "$dir/started" ] || echo "the round started no program" >> "$dir/bad"
    child=""
    run=$((run + 1))
    r_reports="$(soak_count_reports "$dir"/*.err)"
    r_cores=0
    [ -z "$soak_core_glob" ] || r_cores="$(soak_count_cores "$dir" '*.out' '*.err' '*.log')"
    r_records="$(cat "$dir"/rt/*/lumivex/KervaniRGB-crash.txt 2>/dev/null | wc -l)"
    r_deaths="$(grep -c 'died of signal' "$dir/bad" 2>/dev/null)"
    reports=$((reports + ${r_reports:-0})); cores=$((cores + r_cores)); records=$((records + r_records))
    deaths=$((deaths + ${r_deaths:-0}))
    [ ! -f "$dir/exits" ] || sed -E 's/-[0-9]+=/=/' "$dir/exits" >> "$keep/exits-$setup"
    if [ -f "$dir/shown" ]; then
      read -r yes of < "$dir/shown"
      shown_yes=$((shown_yes + yes)); shown_of=$((shown_of + of))
    fi
    [ ! -f "$dir/interrupted" ] || interrupted=" (round $round interrupted $(cat "$dir/interrupted"))"
    r_counts="$(sed -n 's/^summary: //p' "$dir/load.out" 2>/dev/null | paste -sd ';' - | sed 's/;/; /g')"
    [ -z "$r_counts" ] || counts+="; round $round: $r_counts"
    if [ -s "$dir/bad" ] || [ "${r_reports:-0}" != 0 ] || [ "$r_cores" != 0 ] || [ "$r_records" != 0 ]; then
      bad_rounds=$((bad_rounds + 1))
      for count in "sanitizer lines:$r_reports" "cores:$r_cores" "crash records:$r_records"; do
        [ "${count#*:}" = 0 ] || echo "${count%:*} ${count#*:}" >> "$dir/bad"
      done
      what+=" round $round: $(tally < "$dir/bad" | head -n 4 | paste -sd ';' -);"
      kept+=" $dir"
    else
      [ ! -f "$dir/load.out" ] || cp "$dir/load.out" "$dir.load"
      rm -rf "$dir"
    fi
    [ "$stopped" = 0 ] || break
  done
  case "$setup" in
    1|4) line="set-up $setup (${names[$setup]})" ;;
    *) line="set-up $setup (${names[$setup]}, $seconds s)" ;;
  esac
  line+=": rounds $run$interrupted, bad $bad_rounds; signal deaths $deaths, cores"
  if [ -n "$soak_core_glob" ]; then line+=" $cores"; else line+=" not kept here (kernel.core_pattern: ${soak_core_pattern:-empty})"; fi
  exits="$([ ! -f "$keep/exits-$setup" ] || tally < "$keep/exits-$setup" | paste -sd ',' -)"
  rm -f "$keep/exits-$setup"
  line+=", crash records $records, sanitizer lines $reports, other exit codes: ${exits:-none}"
  [ "$shown_of" = 0 ] || line+="; the window showed the devices $shown_yes of $shown_of times"
  line+="$counts"
  [ -z "$what" ] || line+=";$what kept in$kept"
  echo "$line"
  [ "$bad_rounds" = 0 ] || failed=1
  if [ "$stopped" = 1 ]; then
    echo "interrupted in set-up $setup: no further round or set-up started"
    failed=1
    break
  fi
done
echo "rounds kept in $keep"
exit "$failed"
