#!/usr/bin/env bash
# Runs the whole ctest of the ASan + UBSan build and of the main build three
# times each (until the first failure) while stress-ng keeps twice as many
# workers as cores busy beside them: a test that waits for a stretch of real
# time instead of its event fails here. Builds both first, without the load.
# stress-test.sh [ctest arguments...], e.g. -R 'Arctic|ServiceMode' for a subset.
# STRESS_REPEAT sets the number of runs (default 3), STRESS_TREES the trees
# (default "asan main").
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/test-stages.sh"
bash "$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen

read -ra trees <<< "${STRESS_TREES:-asan main}"
for tree in "${trees[@]}"; do
  case "$tree" in
    asan | main) stage "$tree build" "build_$tree" ;;
    *) echo "stress-test.sh: unknown tree $tree (asan, main)" >&2; exit 2 ;;
  esac
done

workers=$((2 * $(nproc)))
stress-ng --cpu "$workers" --timeout 6h --quiet &
stress_pid=$!
# Should this script be killed outright, the load ends a few seconds later.
( while kill -0 "$$" 2>/dev/null; do sleep 5; done; kill -TERM "$stress_pid" 2>/dev/null ) &
guard_pid=$!
stop_stress() {
  kill -TERM "$stress_pid" "$guard_pid" 2>/dev/null || true
  wait "$stress_pid" "$guard_pid" 2>/dev/null || true
}
trap stop_stress EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
echo "stress-ng: $workers CPU workers (pid $stress_pid)"

repeat=(--repeat "until-fail:${STRESS_REPEAT:-3}")
for tree in "${trees[@]}"; do
  stage "$tree tests under load" "test_$tree" "${repeat[@]}" "$@"
done
print_stage_times
