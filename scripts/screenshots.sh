#!/usr/bin/env bash
# Takes screenshots of the branded window, its tray menu and dialogs under Xvfb:
# scripts/screenshots.sh [OUT_DIR] [BUILD_DIR]. KERVANI_SCREENSHOT_LANGUAGE=zh
# shows the Chinese texts (needs a CJK font). Among them: the demo devices after
# a restart whose settings chose English (demo-after-restart-english*.png);
# names made under Chinese after a restart in English (made-names-after-restart-english.png);
# the light window (window-legacy.png, dashboard-legacy.png), the colour
# list with its disabled "−" button (effects-panel-one-colour-*.png), the rail
# after a group that ran Rainbow was deleted, with a new empty group
# (rail-after-group-delete.png), the window with that group selected, its
# card's LED strip unlit (empty-group-window.png), the LED preview of the
# current card (led-preview-current-card-scale-*.png), the preview card at
# scales 1 and 2 (preview-card-scale-*.png) and the zone LED-count row at the
# small window sizes (zones-led-count-row-*.png); the colour slots after the
# selection moved to another device (colours-after-selection-move.png), the
# count texts of one device and one zone and the mascot's lines
# (texts-one-device-group.png, texts-one-zone-device.png), the zone combo's
# pop-up (zone-combo-popup.png), the status line after a click on another
# effect's card and after its apply (status-after-card-click.png,
# status-after-card-apply.png), the keyboard's fixed zone with "20" typed
# into its count box (zone-count-fixed-keyboard.png), the notice after its
# Apply (zone-fixed-apply-notice.png), the rail's right-click menu
# (rail-menu-dark.png); the dark window's
# group-name dialog, its settings language list open, the second copy's box
# and the box of a start that finds the last copy still closing,
# the information page of a selected group and the music preview before the
# music starts (rename-group-dark.png, settings-language-list-dark.png,
# second-copy-box.png, still-closing-box.png, dashboard-info-group-dark.png,
# music-not-started-dark.png); the window while the lighting service it
# mirrors is not reachable (window-service-away.png).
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
# The preview card and the LED preview dialog on a screen at scale 2, beside
# preview-card-scale-1.png of the first run.
KERVANI_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 \
  xvfb-run -a -s "-screen 0 3200x2000x24" \
  "$build/tests/lumivex_gui_tests" --gtest_filter='KervaniScreenshots.LedPreviewOfTheCurrentCard'
ls -1 "$out"
