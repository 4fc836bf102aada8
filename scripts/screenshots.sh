#!/usr/bin/env bash
# Takes screenshots of the branded window, its tray menu and dialogs under Xvfb:
# scripts/screenshots.sh [OUT_DIR] [BUILD_DIR]. KERVANI_SCREENSHOT_LANGUAGE=zh
# shows the Chinese texts (needs a CJK font). Among them: the demo devices after
# a restart whose settings chose English (demo-after-restart-english*.png);
# names made under Chinese after a restart in English (made-names-after-restart-english.png);
# the light window (window-legacy.png, dashboard-legacy.png) and the colour
# list with its disabled "−" button (effects-panel-one-colour-*.png); the rail
# after a group that ran Rainbow was deleted, with a new empty group
# (rail-after-group-delete.png), and the window with that group selected, its
# card's LED strip unlit (empty-group-window.png).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/screenshots}"
build="${2:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target lumivex_gui_tests --parallel "${BUILD_JOBS:-6}"
mkdir -p "$out"
KERVANI_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$build/tests/lumivex_gui_tests" --gtest_filter='KervaniScreenshots.*'
# The window as it opens on a small screen.
KERVANI_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x720x24" \
  "$build/tests/lumivex_gui_tests" --gtest_filter='KervaniScreenshotsSmallScreen.*'
ls -1 "$out"
