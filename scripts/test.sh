#!/usr/bin/env bash
# Sets up the machine, builds and runs every test: the AddressSanitizer +
# UndefinedBehaviorSanitizer build, the fuzz targets for a bounded time, the
# ThreadSanitizer build of the core tests, then the normal build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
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

echo "== sanitizer build (ASan + UBSan)"
bash "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DLUMIVEX_SANITIZE=ON -DLUMIVEX_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" -j "$jobs" --output-on-failure --timeout 300
drop_if_short 30 "$root/build-asan"

if [ -f "$root/cmake/Fuzz.cmake" ] && ls "$root"/tests/fuzz/*_fuzz.cpp >/dev/null 2>&1 && command -v clang++ >/dev/null; then
  echo "== fuzz targets"
  bash "$root/scripts/build.sh" "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVEX_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  for t in "$root"/build-fuzz/*_fuzz; do
    corpus="$(mktemp -d)"
    seeds="$root/tests/fuzz/corpus/$(basename "$t")"
    [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
    "$t" -max_total_time="${FUZZ_SECONDS:-20}" -rss_limit_mb=2048 "$corpus" 2>"$corpus.log" \
      || { tail -40 "$corpus.log"; exit 1; }
    echo "$(basename "$t"): $(grep -Eo 'Done [0-9]+ runs' "$corpus.log" | tail -1)"
    rm -rf "$corpus" "$corpus.log"
  done
fi

# Core tests only: the window tests run Debian's uninstrumented Qt GUI code,
# whose thread hand-overs the sanitizer cannot see. Any unsuppressed report
# ends the test process with an error, so ctest fails.
echo "== thread sanitizer build (core tests)"
tsan_start=$SECONDS
BUILD_TARGET="lumivex_tests lumivex_fixed_port_tests" bash "$root/scripts/build.sh" "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUMIVEX_TSAN=ON -DLUMIVEX_BENCH=OFF -DLUMIVEX_GUI_TESTS=OFF
TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp" \
  ctest --test-dir "$root/build-tsan" -j "$jobs" --output-on-failure --timeout 300
echo "thread sanitizer step: $((SECONDS - tsan_start)) s"
drop_if_short 20 "$root/build-tsan"

echo "== main build"
bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$root/build" -j "$jobs" --output-on-failure --timeout 300
