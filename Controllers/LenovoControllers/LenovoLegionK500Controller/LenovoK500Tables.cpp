#include "LenovoK500Controller.h"

#include "Controllers/Common/KeyboardMatrixZone.h"

// LED order; the comments give the LED index each line starts with.
const char* const LenovoK500KeyNames[LENOVO_K500_KEY_COUNT] = {
    "Key: Escape", // 0
    "Key: F1", "Key: F2", "Key: F3", "Key: F4", // 1
    "Key: F5", "Key: F6", "Key: F7", "Key: F8", // 5
    "Key: F9", "Key: F10", "Key: F11", "Key: F12", // 9
    "Key: Print Screen", "Key: Scroll Lock", "Key: Pause/Break", // 13
    "Key: `", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: 7", "Key: 8", "Key: 9", // 16
    "Key: 0", "Key: -", "Key: =", "Key: Backspace",
    "Key: Insert", "Key: Home", // 30
    "Key: Page Up", // 32
    "Key: Num Lock", // 33
    "Key: Number Pad /", // 34
    "Key: Number Pad *", // 35
    "Key: Number Pad -", // 36
    "Key: Tab", // 37
    "Key: Q", "Key: W", "Key: E", "Key: R", "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O", "Key: P", // 38
    "Key: [", "Key: ]", "Key: \\", "Key: Delete", "Key: End",
    "Key: Page Down", // 53
    "Key: Number Pad 7", // 54
    "Key: Number Pad 8", // 55
    "Key: Number Pad 9", // 56
    "Key: Number Pad +", // 57
    "Key: Caps Lock", // 58
    "Key: A", "Key: S", "Key: D", "Key: F", "Key: G", "Key: H", "Key: J", "Key: K", "Key: L", "Key: ;", // 59
    "Key: '", "Key: Enter",
    "Key: Number Pad 4", // 71
    "Key: Number Pad 5", // 72
    "Key: Number Pad 6", // 73
    "Key: Left Shift", // 74
    "Key: Z", "Key: X", "Key: C", "Key: V", "Key: B", "Key: N", "Key: M", "Key: ,", "Key: .", "Key: /", // 75
    "Key: Right Shift",
    "Key: Up Arrow", // 86
    "Key: Number Pad 1", // 87
    "Key: Number Pad 2", // 88
    "Key: Number Pad 3", // 89
    "Key: Number Pad Enter", // 90
    "Key: Left Control", "Key: Left Windows", "Key: Left Alt", // 91
    "Key: Space", // 94
    "Key: Right Alt", "Key: Right Windows", "Key: Menu", "Key: Right Control", // 95
    "Key: Left Arrow", "Key: Down Arrow", // 99
    "Key: Right Arrow", // 101
    "Key: Number Pad 0", // 102
    "Key: Number Pad .", // 103
};

namespace
{
constexpr uint32_t NK = NO_KEY;
}

// 6 rows of 23 cells, row by row: the LED index of the key in each cell.
const uint32_t LenovoK500MatrixMap[LENOVO_K500_MATRIX_ROWS * LENOVO_K500_MATRIX_COLS] = {
      0,  NK,   1,   2,   3,   4,  NK,   5,   6,   7,   8,  NK,   9,  10,  11,  12,  NK,  13,  14,  15,  NK,  NK,  NK,
     16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  NK,  30,  31,  32,  NK,  33,  34,  35,  36,
     37,  NK,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  NK,  54,  55,  56,  57,
     58,  NK,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  69,  70,  NK,  NK,  NK,  NK,  NK,  71,  72,  73,  NK,
     74,  NK,  75,  76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  NK,  NK,  NK,  86,  NK,  NK,  87,  88,  89,  90,
     91,  92,  93,  NK,  NK,  NK,  94,  NK,  NK,  NK,  NK,  95,  96,  97,  98,  99, 100, 101,  NK, 102,  NK, 103,  NK,
};

// Mask byte and bit of each key, in LED order, one line per run of keys
// whose bits follow on from each other.
const LenovoK500KeyBit LenovoK500CustomKeyBits[LENOVO_K500_KEY_COUNT] = {
    {0, 0}, // 0
    {0, 1}, {0, 2}, {0, 3}, {0, 4}, // 1
    {0, 5}, {0, 6}, {0, 7}, {1, 0}, // 5
    {1, 1}, {1, 2}, {1, 3}, {1, 4}, // 9
    {1, 5}, {1, 6}, {1, 7}, // 13
    {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, // 16
    {3, 5},
    {3, 6}, {3, 7}, // 30
    {7, 6}, // 32
    {12, 0}, // 33
    {12, 5}, // 34
    {13, 1}, // 35
    {14, 0}, // 36
    {4, 0}, // 37
    {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}, {5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, // 38
    {5, 6}, {5, 7},
    {7, 7}, // 53
    {12, 1}, // 54
    {12, 6}, // 55
    {13, 2}, // 56
    {14, 1}, // 57
    {6, 0}, // 58
    {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}, {6, 6}, {6, 7}, {7, 0}, {7, 1}, {7, 2}, {7, 3}, {7, 4}, // 59
    {12, 2}, // 71
    {12, 7}, // 72
    {13, 3}, // 73
    {8, 0}, // 74
    {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 6}, {8, 7}, {9, 0}, {9, 1}, {9, 2}, {9, 3}, // 75
    {9, 6}, // 86
    {12, 3}, // 87
    {13, 0}, // 88
    {13, 4}, // 89
    {14, 3}, // 90
    {10, 0}, {10, 1}, {10, 2}, // 91
    {10, 5}, // 94
    {11, 0}, {11, 1}, {11, 2}, {11, 3}, // 95
    {11, 6}, {11, 7}, // 99
    {9, 7}, // 101
    {12, 4}, // 102
    {13, 5}, // 103
};
