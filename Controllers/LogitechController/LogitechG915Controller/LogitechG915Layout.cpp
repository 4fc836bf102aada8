#include "LogitechG915Layout.h"

#include "Controllers/Common/KeyboardMatrixZone.h"

namespace
{
// An empty cell of the grids.
constexpr uint32_t NA = NO_KEY;
}

const LogitechG915Key G915_KEYS[G915_KEY_COUNT] = {
    {"Key: A", 1, 0x04},
    {"Key: B", 1, 0x05},
    {"Key: C", 1, 0x06},
    {"Key: D", 1, 0x07},
    {"Key: E", 1, 0x08},
    {"Key: F", 1, 0x09},
    {"Key: G", 1, 0x0A},
    {"Key: H", 1, 0x0B},
    {"Key: I", 1, 0x0C},
    {"Key: J", 1, 0x0D},
    {"Key: K", 1, 0x0E},
    {"Key: L", 1, 0x0F},
    {"Key: M", 1, 0x10},
    {"Key: N", 1, 0x11},
    {"Key: O", 1, 0x12},
    {"Key: P", 1, 0x13},
    {"Key: Q", 1, 0x14},
    {"Key: R", 1, 0x15},
    {"Key: S", 1, 0x16},
    {"Key: T", 1, 0x17},
    {"Key: U", 1, 0x18},
    {"Key: V", 1, 0x19},
    {"Key: W", 1, 0x1A},
    {"Key: X", 1, 0x1B},
    {"Key: Y", 1, 0x1C},
    {"Key: Z", 1, 0x1D},
    {"Key: 1", 1, 0x1E},
    {"Key: 2", 1, 0x1F},
    {"Key: 3", 1, 0x20},
    {"Key: 4", 1, 0x21},
    {"Key: 5", 1, 0x22},
    {"Key: 6", 1, 0x23},
    {"Key: 7", 1, 0x24},
    {"Key: 8", 1, 0x25},
    {"Key: 9", 1, 0x26},
    {"Key: 0", 1, 0x27},
    {"Key: Enter", 1, 0x28},
    {"Key: Escape", 1, 0x29},
    {"Key: Backspace", 1, 0x2A},
    {"Key: Tab", 1, 0x2B},
    {"Key: Space", 1, 0x2C},
    {"Key: -", 1, 0x2D},
    {"Key: =", 1, 0x2E},
    {"Key: [", 1, 0x2F},
    {"Key: ]", 1, 0x30},
    {"Key: \\ (ANSI)", 1, 0x31},
    {"Key: #", 1, 0x32},
    {"Key: ;", 1, 0x33},
    {"Key: '", 1, 0x34},
    {"Key: `", 1, 0x35},
    {"Key: ,", 1, 0x36},
    {"Key: .", 1, 0x37},
    {"Key: /", 1, 0x38},
    {"Key: Caps Lock", 1, 0x39},
    {"Key: F1", 1, 0x3A},
    {"Key: F2", 1, 0x3B},
    {"Key: F3", 1, 0x3C},
    {"Key: F4", 1, 0x3D},
    {"Key: F5", 1, 0x3E},
    {"Key: F6", 1, 0x3F},
    {"Key: F7", 1, 0x40},
    {"Key: F8", 1, 0x41},
    {"Key: F9", 1, 0x42},
    {"Key: F10", 1, 0x43},
    {"Key: F11", 1, 0x44},
    {"Key: F12", 1, 0x45},
    {"Key: Print Screen", 1, 0x46},
    {"Key: Scroll Lock", 1, 0x47},
    {"Key: Pause/Break", 1, 0x48},
    {"Key: Insert", 1, 0x49},
    {"Key: Home", 1, 0x4A},
    {"Key: Page Up", 1, 0x4B},
    {"Key: Delete", 1, 0x4C},
    {"Key: End", 1, 0x4D},
    {"Key: Page Down", 1, 0x4E},
    {"Key: Right Arrow", 1, 0x4F},
    {"Key: Left Arrow", 1, 0x50},
    {"Key: Down Arrow", 1, 0x51},
    {"Key: Up Arrow", 1, 0x52},
    {"Key: \\ (ISO)", 1, 0x64},
    {"Key: Menu", 1, 0x65},
    {"Key: Left Control", 4, 0xE0},
    {"Key: Left Shift", 4, 0xE1},
    {"Key: Left Alt", 4, 0xE2},
    {"Key: Left Windows", 4, 0xE3},
    {"Key: Right Control", 4, 0xE4},
    {"Key: Right Shift", 4, 0xE5},
    {"Key: Right Alt", 4, 0xE6},
    {"Key: Right Windows", 4, 0xE7},
    {"Key: Media Previous", 2, 0x9E},
    {"Key: Media Play/Pause", 2, 0x9B},
    {"Key: Media Next", 2, 0x9D},
    {"Key: Media Mute", 2, 0x9C},
    {"Logo", 16, 0x01},
    {"Key: Brightness", 64, 0x99},
    {"Key: Num Lock", 1, 0x53},
    {"Key: Number Pad /", 1, 0x54},
    {"Key: Number Pad *", 1, 0x55},
    {"Key: Number Pad -", 1, 0x56},
    {"Key: Number Pad +", 1, 0x57},
    {"Key: Number Pad Enter", 1, 0x58},
    {"Key: Number Pad 1", 1, 0x59},
    {"Key: Number Pad 2", 1, 0x5A},
    {"Key: Number Pad 3", 1, 0x5B},
    {"Key: Number Pad 4", 1, 0x5C},
    {"Key: Number Pad 5", 1, 0x5D},
    {"Key: Number Pad 6", 1, 0x5E},
    {"Key: Number Pad 7", 1, 0x5F},
    {"Key: Number Pad 8", 1, 0x60},
    {"Key: Number Pad 9", 1, 0x61},
    {"Key: Number Pad 0", 1, 0x62},
    {"Key: Number Pad .", 1, 0x63},
    {"Key: G1", 3, 0x01},
    {"Key: G2", 3, 0x02},
    {"Key: G3", 3, 0x03},
    {"Key: G4", 3, 0x04},
    {"Key: G5", 3, 0x05},
};

// clang-format off
const uint32_t G915_GRID[G915_GRID_ROWS * G915_GRID_COLUMNS] = {
    93, NA, NA, NA, NA, NA, NA, NA, NA, NA, 94, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA,
    NA, NA, 37, NA, 54, 55, 56, 57, NA, 58, 59, 60, 61, NA, 62, 63, 64, 65, NA, 66, 67, 68, NA, 89, 90, 91, 92,
    112, NA, 49, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, NA, 41, 42, 38, NA, NA, 69, 70, 71, NA, 95, 96, 97, 98,
    113, NA, 39, NA, 16, 22, 4, 17, NA, 19, 24, 20, 8, 14, 15, 43, 44, 45, NA, 72, 73, 74, NA, 107, 108, 109, 99,
    114, NA, 53, NA, 0, 18, 3, 5, NA, 6, 7, 9, 10, 11, 47, 48, 46, 36, NA, NA, NA, NA, NA, 104, 105, 106, NA,
    115, NA, 82, 79, 25, 23, 2, 21, NA, 1, NA, 13, 12, 50, 51, 52, 86, NA, NA, NA, 78, NA, NA, 101, 102, 103, 100,
    116, NA, 81, 84, 83, NA, NA, NA, NA, 40, NA, NA, NA, NA, 87, 88, 80, 85, NA, 76, 77, 75, NA, 110, NA, 111, NA,
};

const uint32_t G915_TKL_GRID[G915_GRID_ROWS * G915_TKL_GRID_COLUMNS] = {
    93, NA, NA, NA, NA, 94, NA, NA, NA, NA, NA, NA, 89, 90, 91, 92, NA, NA, NA, NA,
    37, NA, 54, 55, 56, 57, NA, 58, 59, 60, 61, NA, 62, 63, 64, 65, NA, 66, 67, 68,
    49, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, NA, 41, 42, 38, NA, NA, 69, 70, 71,
    39, NA, 16, 22, 4, 17, NA, 19, 24, 20, 8, 14, 15, 43, 44, 45, NA, 72, 73, 74,
    53, NA, 0, 18, 3, 5, NA, 6, 7, 9, 10, 11, 47, 48, 46, 36, NA, NA, NA, NA,
    82, 79, 25, 23, 2, 21, NA, 1, NA, 13, 12, 50, 51, 52, 86, NA, NA, NA, 78, NA,
    81, 84, 83, NA, NA, NA, NA, 40, NA, NA, NA, NA, 87, 88, 80, 85, NA, 76, 77, 75,
};
// clang-format on

uint8_t LogitechG915WireKeyCode(uint8_t block, uint8_t code)
{
    // Each block's codes start at their own offset on the wire.
    uint8_t offset = 0;
    switch(block)
    {
    case 1:
        offset = 3;
        break;
    case 3:
        offset = 77;
        break;
    case 4:
        offset = 120;
        break;
    case 16:
        offset = 47;
        break;
    default:
        break;
    }
    return static_cast<uint8_t>(code - offset);
}
