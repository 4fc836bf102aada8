#include "RGBController_MNTKeyboard.h"

namespace
{
constexpr uint32_t NO_CELL = 0xFFFFFFFF;

const char* const REFORM_LED_NAMES[84] = {
    "Key: Escape", "Key: F1", "Key: F2", "Key: F3", "Key: F4", "Key: F5",
    "Key: F6", "Key: F7", "Key: F8", "Key: F9", "Key: F10", "Key: F11",
    "Key: F12", "Key: Power", "Key: `", "Key: 1", "Key: 2", "Key: 3",
    "Key: 4", "Key: 5", "Key: 6", "Key: 7", "Key: 8", "Key: 9",
    "Key: 0", "Key: -", "Key: =", "Key: Backspace", "Key: Tab", "Key: Q",
    "Key: W", "Key: E", "Key: R", "Key: T", "Key: Y", "Key: U",
    "Key: I", "Key: O", "Key: P", "Key: [", "Key: ]", "Key: \\ (ANSI)",
    "Key: Left Control", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G",
    "Key: H", "Key: J", "Key: K", "Key: L", "Key: ;", "Key: '",
    "Key: Enter", "", "Key: Left Shift", "Key: Delete", "Key: Z", "Key: X",
    "Key: C", "Key: V", "Key: B", "Key: N", "Key: M", "Key: ,",
    "Key: .", "Key: /", "Key: Up Arrow", "Key: Right Shift", "Key: Left Fn", "Key: Left Windows",
    "Key: Left Alt", "Key: Space", "Key: Space", "Key: Space", "Key: Right Alt", "Key: Right Control",
    "Key: Left Arrow", "Key: Down Arrow", "Key: Right Arrow", "", "", "",
};

const uint32_t REFORM_MATRIX[6 * 14] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
    14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
    28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41,
    42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, NO_CELL,
    56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69,
    70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, NO_CELL, NO_CELL, NO_CELL,
};

const char* const POCKET_REFORM_LED_NAMES[72] = {
    "Key: Escape", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5",
    "Key: 6", "Key: 7", "Key: 8", "Key: 9", "Key: 0", "Key: Backspace",
    "Key: Tab", "Key: Q", "Key: W", "Key: E", "Key: R", "Key: T",
    "Key: Y", "Key: U", "Key: I", "Key: O", "Key: P", "Key: ;",
    "Key: Left Control", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G",
    "Key: H", "Key: J", "Key: K", "Key: L", "Key: '", "Key: Enter",
    "Key: Left Shift", "Key: Z", "Key: X", "Key: C", "Key: V", "Key: B",
    "Key: N", "Key: M", "Key: ,", "Key: .", "Key: Up Arrow", "Key: Right Alt",
    "Key: Left Fn", "Key: Left Windows", "Key: Left Alt", "Key: \\", "Key: =", "Key: Space",
    "Key: Space", "Key: -", "Key: /", "Key: Left Arrow", "Key: Down Arrow", "Key: Right Arrow",
    "", "", "", "Key: Left Button", "Key: Scroll Mode", "",
    "", "", "", "Key: Middle Button", "Key: Right Button", "",
};

// For display only: on the device LEDs 69 and 70 sit in row 5, columns 9 and 10.
const uint32_t POCKET_REFORM_MATRIX[6 * 12] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
    12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
    24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
    36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59,
    NO_CELL, NO_CELL, NO_CELL, 63, 64, NO_CELL, NO_CELL, 69, 70, NO_CELL, NO_CELL, NO_CELL,
};
}

const MNTKeyboardLayout MNT_REFORM_LAYOUT        = {REFORM_LED_NAMES, REFORM_MATRIX};
const MNTKeyboardLayout MNT_POCKET_REFORM_LAYOUT = {POCKET_REFORM_LED_NAMES, POCKET_REFORM_MATRIX};
