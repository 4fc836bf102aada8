#include "FnaticStreakTables.h"

namespace
{
constexpr uint32_t NA = 0xFFFFFFFF;
}

const char* const FNATIC_STREAK_KEY_NAMES[124] = {
    "Key: Fn Lock", "Key: Escape", "Key: `", "Key: Tab", "Key: Caps Lock", "Key: Left Shift", "Key: Left Control",
    "Key: F1", "Key: 1", "Key: Q", "Key: A", "Key: \\ (ISO)", "Key: Left Windows", "Key: F2", "Key: 2", "Key: W",
    "Key: S", "Key: Z", "Key: Left Alt", "Key: F3", "Key: 3", "Key: E", "Key: D", "Key: X", "", "Key: F4", "Key: 4",
    "Key: R", "Key: F", "Key: C", "", "Key: F5", "Key: 5", "Key: T", "Key: G", "Key: V", "Key: Space", "Key: F6",
    "Key: 6", "Key: Y", "Key: H", "Key: B", "", "Key: F7", "Key: 7", "Key: U", "Key: J", "Key: N", "", "Key: F8",
    "Key: 8", "Key: I", "Key: K", "Key: M", "", "Key: F9", "Key: 9", "Key: O", "Key: L", "Key: ,", "Key: Right Alt",
    "Key: 0", "Key: -", "Key: P", "Key: ;", "Key: .", "Key: /", "Key: F10", "Key: =", "Key: [", "Key: '", "",
    "Key: Right Fn", "Key: F11", "", "Key: ]", "Key: #", "Key: Right Shift", "Key: Menu", "Key: F12",
    "Key: Backspace", "Key: \\ (ANSI)", "Key: Enter", "Key: Right Control", "Key: Left Arrow", "Key: Down Arrow",
    "Key: Right Arrow", "Key: Up Arrow", "Key: Delete", "Key: Insert", "Key: Print Screen", "Key: Mute Mic",
    "Key: Mute Speaker", "Key: Scroll Lock", "Key: Home", "Key: End", "Key: Page Down", "Key: Gaming Mode",
    "Key: Pause/Break", "Key: Page Up", "Key: Num Lock", "Key: Number Pad 7", "Key: Number Pad 4",
    "Key: Number Pad 1", "Key: Number Pad 0", "Key: Number Pad 2", "Key: Number Pad 5", "Key: Number Pad 8",
    "Key: Number Pad /", "Key: Number Pad *", "Key: Number Pad 9", "Key: Number Pad 6", "Key: Number Pad 3",
    "Key: Number Pad .", "Key: Number Pad Enter", "Key: Number Pad +", "Key: Number Pad -", "", "Key: Volume Knob",
    "", "Key: Signature Plate", "", "", "",
};

const uint32_t FNATIC_STREAK_MATRIX[FNATIC_MATRIX_ROWS * FNATIC_STREAK_COLUMNS] = {
    1, 0,  7,  13, 19, 25, 31, 37, 43, 49, 120, 55, 67, 73, 79, 90, 93, 98, 91,  97,  92,  118,
    2, 8,  14, 20, 26, 32, 38, 44, 50, 56, 61,  62, 68, NA, 80, 89, 94, 99, 100, 108, 109, 116,
    3, 9,  15, 21, 27, 33, 39, 45, 51, 57, 63,  69, 75, NA, 81, 88, 95, 96, 101, 107, 110, 115,
    4, NA, 10, 16, 22, 28, 34, 40, 46, 52, 58,  64, 70, 76, 82, NA, NA, NA, 102, 106, 111, NA,
    5, 11, 17, 23, 29, 35, 41, 47, 53, 59, 65,  66, NA, 77, NA, NA, 87, NA, 103, 105, 112, 114,
    6, 12, 18, NA, NA, NA, 36, NA, NA, NA, 60,  72, NA, 78, 83, 84, 85, 86, 104, NA,  113, NA,
};
