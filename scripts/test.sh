#!/usr/bin/env bash
# Sets up the machine, builds and runs every test: the AddressSanitizer +
# UndefinedBehaviorSanitizer build, the fuzz targets for a bounded time, the
# ThreadSanitizer build of the core tests, then the normal build. Prints each
# stage's time as it ends and all of them at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/test-stages.sh"
bash "$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen

# Free space of the disk the builds go on, in GiB.
free_gib() { df -P -k "$root" | awk 'NR==2 { print int($4 / 1048576) }'; }
# A build whose tests have passed is removed when the disk runs short, so the
# next build has room; otherwise it stays for the next incremental run.
drop_if_short() {
  local need="$1" dir="$2"
  if [ "$(free_gib)" -lt "$need" ]; then
    echo "only $(free_gib) GiB free: removing $dir"
    rm -rf "$dir"
  fi
}
echo "disk: $(free_gib) GiB free"

run_fuzz() {
  bash "$root/scripts/build.sh" "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVEX_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  local t corpus seeds
  for t in "$root"/build-fuzz/*_fuzz; do
    corpus="$(mktemp -d)"
    seeds="$root/tests/fuzz/corpus/$(basename "$t")"
    [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
    "$t" -max_total_time="${FUZZ_SECONDS:-20}" -rss_limit_mb=2048 "$corpus" 2>"$corpus.log" \
      || { tail -40 "$corpus.log"; exit 1; }
    echo "$(basename "$t"): $(grep -Eo 'Done [0-9]+ runs' "$corpus.log" | tail -1)"
    rm -rf "$corpus" "$corpus.log"
  done
}

# Core tests only: the window tests run Debian's uninstrumented Qt GUI code,
# whose thread hand-overs the sanitizer cannot see. Any unsuppressed report
# ends the test process with an error, so ctest fails.
build_tsan() {
  BUILD_TARGET="lumivex_tests lumivex_fixed_port_tests" bash "$root/scripts/build.sh" "$root/build-tsan" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVEX_TSAN=ON -DLUMIVEX_BENCH=OFF -DLUMIVEX_GUI_TESTS=OFF
}
test_tsan() {
  TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp" \
    ctest --test-dir "$root/build-tsan" -j "$(nproc)" --output-on-failure --timeout 300
}

stage "asan build" build_asan
stage "asan tests" test_asan
drop_if_short 30 "$ASAN_BUILD"

if [ -f "$root/cmake/Fuzz.cmake" ] && ls "$root"/tests/fuzz/*_fuzz.cpp >/dev/null 2>&1 && command -v clang++ >/dev/null; then
  stage "fuzz" run_fuzz
fi

stage "tsan build" build_tsan
stage "tsan tests" test_tsan
drop_if_short 20 "$root/build-tsan"

stage "main build" build_main
stage "main tests" test_main
print_stage_times
