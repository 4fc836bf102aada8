#include "HyperXAlloyOriginsTables.h"

#include "Controllers/Common/KeyboardMatrixZone.h"

namespace
{
constexpr uint32_t _ = NO_KEY;
}

const char* const ORIGINS_KEY_NAMES[107] = {
    "Key: Escape", "Key: `", "Key: Tab", "Key: Caps Lock", "Key: Left Shift", "Key: Left Control",
    "Key: \\ (ISO)", "Key: 1", "Key: Q", "Key: A", "Key: Z", "Key: Left Windows", "Key: F1", "Key: 2", "Key: W",
    "Key: S", "Key: X", "Key: Left Alt", "Key: F2", "Key: 3", "Key: E", "Key: D", "Key: C", "Key: F3", "Key: 4",
    "Key: R", "Key: F", "Key: V", "Key: F4", "Key: 5", "Key: T", "Key: G", "Key: B", "Key: Space", "Key: F5",
    "Key: 6", "Key: Y", "Key: H", "Key: N", "Key: F6", "Key: 7", "Key: U", "Key: J", "Key: M", "Key: F7", "Key: 8",
    "Key: I", "Key: K", "Key: ,", "Key: Right Alt", "Key: F8", "Key: 9", "Key: O", "Key: L", "Key: .", "Key: F9",
    "Key: 0", "Key: P", "Key: ;", "Key: /", "Key: Right Fn", "Key: F10", "Key: -", "Key: [", "Key: '", "Key: F11",
    "Key: =", "Key: ]", "Key: #", "Key: / (ABNT)", "Key: Menu", "Key: F12", "Key: Backspace", "Key: \\ (ANSI)",
    "Key: Enter", "Key: Right Shift", "Key: Right Control", "Key: Print Screen", "Key: Insert", "Key: Delete",
    "Key: Left Arrow", "Key: Scroll Lock", "Key: Home", "Key: End", "Key: Up Arrow", "Key: Down Arrow",
    "Key: Pause/Break", "Key: Page Up", "Key: Page Down", "Key: Right Arrow", "Key: Num Lock", "Key: Number Pad 7",
    "Key: Number Pad 4", "Key: Number Pad 1", "Key: Number Pad 0", "Key: Number Pad /", "Key: Number Pad 8",
    "Key: Number Pad 5", "Key: Number Pad 2", "Key: Number Pad *", "Key: Number Pad 9", "Key: Number Pad 6",
    "Key: Number Pad 3", "Key: Number Pad .", "Key: Number Pad -", "Key: Number Pad +", "Key: Number Pad Enter",
};

// F12 (71) stands once, in row 0; the cell under it stays empty.
const uint32_t ORIGINS_MATRIX[6 * 23] = {
    0, _,  12, 18, 23, 28, _,  34, 39, 44, 50, _,  55, 61, 65, 71, 77, 81, 86, _,  _,  _,   _,
    1, 7,  13, 19, 24, 29, 35, 40, 45, 51, 56, _,  62, 66, _,  72, 78, 82, 87, 90, 95, 99,  104,
    2, _,  8,  14, 20, 25, _,  30, 36, 41, 46, 52, 57, 63, 67, 73, 79, 83, 88, 91, 96, 100, 105,
    3, _,  9,  15, 21, 26, _,  31, 37, 42, 47, 53, 58, 64, 68, 74, _,  _,  _,  92, 97, 101, _,
    4, 6,  10, 16, 22, 27, _,  32, _,  38, 43, 48, 54, 59, 69, 75, _,  84, _,  93, 98, 102, 106,
    5, 11, 17, _,  _,  _,  _,  33, _,  _,  _,  _,  49, 60, 70, 76, 80, 85, 89, 94, _,  103, _,
};

const char* const ORIGINS_COMPACT_KEY_NAMES[65] = {
    "", "Key: Escape", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: 7", "Key: 8", "Key: 9",
    "Key: 0", "Key: -", "Key: =", "", "Key: Backspace", "Key: Tab", "Key: Q", "Key: W", "Key: E", "Key: R",
    "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O", "Key: P", "Key: [", "Key: ]", "Key: \\ (ANSI)",
    "Key: Caps Lock", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G", "Key: H", "Key: J", "Key: K", "Key: L",
    "Key: ;", "Key: '", "", "Key: Enter", "Key: Left Shift", "", "Key: Z", "Key: X", "Key: C", "Key: V", "Key: B",
    "Key: N", "Key: M", "Key: ,", "Key: .", "Key: /", "", "Key: Right Shift", "Key: Left Control",
    "Key: Left Windows", "Key: Left Alt", "Left Space", "Key: Space", "Right Space", "Key: Right Alt",
};

const char* const ORIGINS_60_EXTRA_NAMES[6] = {"Key: Menu", "Key: Right Control", "", "", "", "Key: Right Fn"};

const char* const ORIGINS_65_EXTRA_NAMES[12] = {"",           "",           "",          "Key: Right Fn",
                                                "Key: Home",  "Key: Delete", "Key: Page Up", "Key: Page Down",
                                                "Key: Up Arrow", "Key: Left Arrow", "Key: Down Arrow",
                                                "Key: Right Arrow"};

const uint32_t ORIGINS_60_MATRIX[5 * 14] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
    30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, _,  43,
    44, _,  46, 47, 48, 49, 50, 51, 52, 53, 54, 55, _,  57,
    58, 59, 60, 61, _,  _,  62, _,  _,  63, 64, 65, 66, 70,
};

const uint32_t ORIGINS_65_MATRIX[5 * 15] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 15, 69,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 70,
    30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, _,  43, 71,
    44, _,  46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 57, 73, 72,
    58, 59, 60, 61, _,  _,  62, _,  _,  63, 64, 68, 74, 75, 76,
};
