/*
 * Holds the key tables of the Wooting models and the lookups that read them. WootingLayoutOf picks
 * a layout by type; for each row and column, WootingKeyName then gives the label and
 * WootingKeyValue the cell in the shared 21-column colour frame. The V1 format needs one more
 * step, from frame cell to hardware channel, which WOOTING_V1_CHANNELS supplies. The tables depend
 * on position, so an added or dropped entry shifts all that follow it.
 */
#include "WootingKeyboardController.h"
#include "WootingKeyboardLayouts.h"
#include "WootingV1KeyboardController.h"

namespace
{
// Marks a frame cell without a channel. The V1 controller looks at the low byte only, 255, so that
// byte must stay above the last real channel.
constexpr uint32_t NA = 0xFFFFFFFF;
}

// Indexed by frame cell, row x 21 + column. Cell 21, the ` key, is channel 2, and cell 17 is
// channel 113, which the V1 controller places in part 113 / 24 = 4 at slot 113 % 24 = 17. The gaps
// match the null names in FULL_SIZE; a key named on a gap would stay dark on a V1 keyboard. Two
// cells with one channel would overwrite each other, the later one winning.
const std::array<uint32_t, WOOTING_FRAME_CELLS> WOOTING_V1_CHANNELS = {
    0,  NA, 11, 12, 23, 24, 36, 47, 85, 84, 49, 48, 59, 61, 73, 81, 80, 113, 114, 115, 116,
    2,  1,  14, 13, 26, 25, 35, 38, 37, 87, 86, 95, 51, 63, 75, 72, 74, 96,  97,  98,  99,
    3,  4,  15, 16, 27, 28, 39, 42, 40, 88, 89, 52, 53, 71, 76, 83, 77, 102, 103, 104, 100,
    5,  6,  17, 18, 29, 30, 41, 46, 44, 90, 93, 54, 57, 65, NA, NA, NA, 105, 106, 107, NA,
    9,  8,  19, 20, 31, 34, 32, 45, 43, 91, 92, 55, NA, 66, NA, 78, NA, 108, 109, 110, 101,
    10, 22, 21, NA, NA, NA, 33, NA, NA, NA, 94, 58, 67, 68, 70, 79, 82, NA,  111, 112, NA,
};

namespace
{
// Also read by the tenkeyless layout, which takes the first 17 of the 21 names in each row and so
// leaves out the number pad columns. Changes in those first columns reach both models.
const char* const FULL_SIZE[6 * 21] = {
    "Key: Escape", nullptr, "Key: F1", "Key: F2", "Key: F3", "Key: F4", "Key: F5", "Key: F6", "Key: F7", "Key: F8",
    "Key: F9", "Key: F10", "Key: F11", "Key: F12", "Key: Print Screen", "Key: Pause/Break", "Key: Scroll Lock",
    "Key: Custom1", "Key: Custom2", "Key: Custom3", "Key: Mode",

    "Key: `", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: 7", "Key: 8", "Key: 9", "Key: 0",
    "Key: -", "Key: +", "Key: Backspace", "Key: Insert", "Key: Home", "Key: Page Up", "Key: Num Lock",
    "Key: Number Pad /", "Key: Number Pad *", "Key: Number Pad -",

    "Key: Tab", "Key: Q", "Key: W", "Key: E", "Key: R", "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O", "Key: P",
    "Key: [", "Key: ]", "Key: \\", "Key: Delete", "Key: End", "Key: Page Down", "Key: Number Pad 7",
    "Key: Number Pad 8", "Key: Number Pad 9", "Key: Number Pad +",

    "Key: Caps Lock", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G", "Key: H", "Key: J", "Key: K", "Key: L",
    "Key: ;", "Key: '", "Key: #", "Key: Enter", nullptr, nullptr, nullptr, "Key: Number Pad 4", "Key: Number Pad 5",
    "Key: Number Pad 6", nullptr,

    "Key: Left Shift", "Key: \\ (ISO)", "Key: Z", "Key: X", "Key: C", "Key: V", "Key: B", "Key: N", "Key: M",
    "Key: ,", "Key: .", "Key: /", nullptr, "Key: Right Shift", nullptr, "Key: Up Arrow", nullptr,
    "Key: Number Pad 1", "Key: Number Pad 2", "Key: Number Pad 3", "Key: Number Pad Enter",

    "Key: Left Control", "Key: Left Windows", "Key: Left Alt", nullptr, nullptr, nullptr, "Key: Space", nullptr,
    nullptr, nullptr, "Key: Right Alt", "Key: Right Windows", "Key: Right Fn", "Key: Right Control",
    "Key: Left Arrow", "Key: Down Arrow", "Key: Right Arrow", nullptr, "Key: Number Pad 0", "Key: Number Pad .",
    nullptr,
};

// Column positions differ from the full-size table, so names cannot be copied across by index. F1
// sits in column 1 here and column 2 there, and Backspace in column 14 instead of 13, which makes
// its frame cell 21 + 14 = 35.
const char* const EIGHTY_PERCENT[6 * 17] = {
    "Key: Escape", "Key: F1", "Key: F2", "Key: F3", "Key: F4", "Key: F5", "Key: F6", "Key: F7", "Key: F8", nullptr,
    "Key: F9", "Key: F10", "Key: F11", "Key: F12", "Key: Mode", "Key: Print Screen", "Key: Pause/Break",

    "Key: `", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: 7", "Key: 8", "Key: 9", "Key: 0",
    "Key: -", "Key: +", "Key: JIS Specific TODO", "Key: Backspace", "Key: Insert", "Key: Home",

    "Key: Tab", "Key: Q", "Key: W", "Key: E", "Key: R", "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O", "Key: P",
    "Key: [", "Key: ]", nullptr, "Key: \\", "Key: Delete", "Key: End",

    "Key: Caps Lock", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G", "Key: H", "Key: J", "Key: K", "Key: L",
    "Key: ;", "Key: '", "Key: #", nullptr, "Key: Enter", nullptr, nullptr,

    "Key: Left Shift", "Key: \\ (ISO)", "Key: Z", "Key: X", "Key: C", "Key: V", "Key: B", "Key: N", "Key: M",
    "Key: ,", "Key: .", "Key: /", nullptr, "Key: JIS Specific TODO", "Key: Right Shift", "Key: Up Arrow", nullptr,

    "Key: Left Control", "Key: Left Windows", "Key: Left Alt", "Key: JIS Specific TODO", "Spacebar LED 1",
    "Spacebar LED 2", "Key: Space", "Spacebar LED 3", "Spacebar LED 4", "Key: JIS Specific TODO", "Key: Right Alt",
    "Key: Right Windows", "Key: Right Fn", nullptr, "Key: Left Arrow", "Key: Down Arrow", "Key: Right Arrow",
};

// Row 0 of this table is row 1 of the frame, through the layout's row offset: Escape takes cell
// 21, and Right Fn, in the last row and column, takes 5 x 21 + 13 = 118.
const char* const SIXTY_PERCENT[5 * 14] = {
    "Key: Escape", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: 7", "Key: 8", "Key: 9",
    "Key: 0", "Key: -", "Key: +", "Key: Backspace",

    "Key: Tab", "Key: Q", "Key: W", "Key: E", "Key: R", "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O", "Key: P",
    "Key: [", "Key: ]", "Key: \\",

    "Key: Caps Lock", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G", "Key: H", "Key: J", "Key: K", "Key: L",
    "Key: ;", "Key: '", "Key: #", "Key: Enter",

    "Key: Left Shift", "Key: \\ (ISO)", "Key: Z", "Key: X", "Key: C", "Key: V", "Key: B", "Key: N", "Key: M",
    "Key: ,", "Key: .", "Key: /", nullptr, "Key: Right Shift",

    "Key: Left Control", "Key: Left Windows", "Key: Left Alt", nullptr, "Spacebar LED 1", "Spacebar LED 2",
    "Key: Space", "Spacebar LED 3", "Spacebar LED 4", nullptr, "Key: Right Alt", "Key: Menu", "Key: Right Control",
    "Key: Right Fn",
};

// "Lighbar 1" is the name the keyboard's LED has always had here.
const char* const KEYPAD[5 * 7] = {
    "Lightbar 14", nullptr,     "Lightbar 13", nullptr, "Lightbar 12", nullptr, "Lightbar 11",
    "Lighbar 1",   nullptr,     nullptr, nullptr, nullptr, nullptr, "Lightbar 10",
    "Lightbar 2",  "Keypad 1",  nullptr, "Keypad 2", nullptr, "Keypad 3", "Lightbar 9",
    "Lightbar 3",  nullptr,     nullptr, nullptr, nullptr, nullptr, "Lightbar 8",
    nullptr,       "Lightbar 4", "Lightbar 5", nullptr, "Lightbar 6", "Lightbar 7", nullptr,
};

// In wooting_type order.
const WootingLayout LAYOUTS[] = {
    {6, 17, 21, 0, FULL_SIZE, 0, 16, "Key: Custom1"},
    {6, 21, 21, 0, FULL_SIZE},
    {5, 14, 14, 1, SIXTY_PERCENT},
    {5, 7, 7, 0, KEYPAD},
    {6, 17, 17, 0, EIGHTY_PERCENT},
};
}

// The type is used as an index, so a new enum value needs its entry at the same position. The
// reference is to static data and stays valid while the program runs.
const WootingLayout& WootingLayoutOf(uint32_t type)
{
    return type < std::size(LAYOUTS) ? LAYOUTS[type] : LAYOUTS[WOOTING_TYPE_FULL_SIZE];
}

const char* WootingKeyName(const WootingLayout& layout, uint8_t row, uint8_t col)
{
    // Checks against the visible columns, not the stride. Without it the tenkeyless layout would
    // answer for column 17 with a name from the wider full-size table.
    if(row >= layout.rows || col >= layout.columns)
    {
        return nullptr;
    }
    // The default of -1 matches nothing, as row and col are unsigned. For the tenkeyless layout,
    // row 0 and column 16 gives "Key: Custom1" in place of the table's "Key: Scroll Lock".
    if(row == layout.renamed_row && col == layout.renamed_col)
    {
        return layout.renamed_name;
    }
    // Steps by the stride because a table row can be wider than the layout: tenkeyless row 1
    // starts at index 21, where 17 would land on a name still in row 0.
    return layout.names[row * layout.stride + col];
}

// Multiplies by the frame's 21 columns whatever the layout's width. Space on the 60 % keyboard, at
// row 4 and column 6, gives (4 + 1) x 21 + 6 = 111, the same cell as on the full-size one. The
// range is not checked here, so pass only cells inside the layout.
uint32_t WootingKeyValue(const WootingLayout& layout, uint8_t row, uint8_t col)
{
    return static_cast<uint32_t>((row + layout.frame_row_offset) * WOOTING_FRAME_COLUMNS + col);
}
