#!/usr/bin/env bash
# Takes screenshots of the branded window, its tray menu and dialogs under Xvfb:
# scripts/screenshots.sh [OUT_DIR] [BUILD_DIR]. KERVANI_SCREENSHOT_LANGUAGE=zh
# shows the Chinese texts (needs a CJK font).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/screenshots}"
build="${2:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target lumivex_gui_tests --parallel "${BUILD_JOBS:-4}"
mkdir -p "$out"
KERVANI_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$build/tests/lumivex_gui_tests" --gtest_filter='KervaniScreenshots.*'
ls -1 "$out"
