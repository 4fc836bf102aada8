# The builds and test runs that scripts/test.sh and scripts/stress-test.sh
# share; sourced, with $root set to the checkout. Arguments of the ctest
# functions go to ctest (a -R filter, --repeat).

ASAN_BUILD="$root/build-asan"
MAIN_BUILD="$root/build"

build_asan() {
  bash "$root/scripts/build.sh" "$ASAN_BUILD" -DCMAKE_BUILD_TYPE=Debug -DLUMIVEX_SANITIZE=ON -DLUMIVEX_BENCH=OFF
}

test_asan() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$ASAN_BUILD" -j "$(nproc)" --output-on-failure --timeout 300 "$@"
}

build_main() {
  bash "$root/scripts/build.sh" "$MAIN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
}

test_main() {
  ctest --test-dir "$MAIN_BUILD" -j "$(nproc)" --output-on-failure --timeout 300 "$@"
}

# stage NAME COMMAND...: runs the command and records how long it took;
# print_stage_times lists every stage recorded so far.
stage_names=()
stage_seconds=()
stage() {
  local name="$1" start=$SECONDS
  shift
  echo "== $name"
  "$@"
  stage_names+=("$name")
  stage_seconds+=($((SECONDS - start)))
  echo "$name: $(format_seconds "${stage_seconds[-1]}")"
}
format_seconds() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
print_stage_times() {
  local i total=0
  echo "== stage times"
  for i in "${!stage_names[@]}"; do
    printf '%-24s %s\n' "${stage_names[$i]}" "$(format_seconds "${stage_seconds[$i]}")"
    total=$((total + stage_seconds[i]))
  done
  printf '%-24s %s\n' "all stages" "$(format_seconds "$total")"
}
