#!/usr/bin/env bash
# Start and exit of `Lumivex --config DIR -l` on a copy of the demo settings
# against a Qt program that builds a QCoreApplication and exits:
# start_exit.sh [BUILD_DIR] (default build). Needs the targets Lumivex and
# start_exit_baseline (an optimised build). Each round times batches of runs
# with /usr/bin/time, a baseline batch and a program batch in turn; the figure
# and the baseline are the per-run medians of the round. Prints each round and
# the median of the three.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
program="$build/Lumivex"
baseline="$build/bench/start_exit_baseline"
ROUNDS=3
PAIRS=5
BATCH=20
for exe in "$program" "$baseline"; do
  [ -x "$exe" ] || { echo "start_exit.sh: $exe is not built" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "start_exit.sh: /usr/bin/time is missing" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf -- "$work"' EXIT
config="$(bash "$root/scripts/demo-config.sh" "$work/config")"
args=(--config "$config" -l)
"$program" "${args[@]}" > "$work/first.txt" 2>&1 || { cat "$work/first.txt" >&2; exit 1; }

# Seconds per run of one batch of BATCH runs of the command given.
batch() {
  /usr/bin/time -f %e -o "$work/time.txt" bash -c \
    'for ((i = 0; i < $0; i++)); do "$@" > /dev/null 2>&1 || exit 1; done' "$BATCH" "$@"
  awk -v n="$BATCH" '{ printf "%.4f\n", $1 / n }' "$work/time.txt"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: > "$work/rounds.txt"
for ((r = 1; r <= ROUNDS; r++)); do
  : > "$work/base.txt"; : > "$work/prog.txt"
  for ((p = 0; p < PAIRS; p++)); do
    batch "$baseline" >> "$work/base.txt"
    batch "$program" "${args[@]}" >> "$work/prog.txt"
  done
  fig="$(median < "$work/prog.txt")"
  base="$(median < "$work/base.txt")"
  ratio="$(awk -v f="$fig" -v b="$base" 'BEGIN { printf "%.2f", (b > 0 ? f / b : 0) }')"
  printf 'round %d: figure %.1f ms, baseline %.1f ms, ratio %s\n' "$r" "$(awk -v s="$fig" 'BEGIN { print s * 1000 }')" \
    "$(awk -v s="$base" 'BEGIN { print s * 1000 }')" "$ratio"
  echo "$fig $base $ratio" >> "$work/rounds.txt"
done
fig="$(cut -d' ' -f1 "$work/rounds.txt" | median)"
base="$(cut -d' ' -f2 "$work/rounds.txt" | median)"
ratio="$(cut -d' ' -f3 "$work/rounds.txt" | median)"
printf 'start and exit of Lumivex -l (median of %d): figure %.1f ms, baseline %.1f ms (QCoreApplication), ratio %s\n' \
  "$ROUNDS" "$(awk -v s="$fig" 'BEGIN { print s * 1000 }')" "$(awk -v s="$base" 'BEGIN { print s * 1000 }')" "$ratio"
