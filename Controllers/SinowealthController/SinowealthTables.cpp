/*
 * Holds the fixed data that tells the Sinowealth keyboards apart. For the 0x010C family, each
 * layout function returns a base size, a list of device positions for that size's keys and a list
 * of edits that turn the standard board into the real one; the model map ties a model byte to a
 * name and one of these layouts. The 0x0090 family needs just one flat table of key names and
 * report codes. The vectors and the map are filled during static initialization, from top to
 * bottom, so the map has to stay below the full-size lists that its layouts copy.
 */
#include "SinowealthTables.h"

namespace
{
constexpr uint32_t INSERT = KEYBOARD_OPCODE_INSERT_KEY;
constexpr uint32_t SWAP   = KEYBOARD_OPCODE_SWAP_KEY;
constexpr uint32_t REMOVE = KEYBOARD_OPCODE_REMOVE_KEY;

// Row and column name a cell of the layout manager's grid, while the value is the key's position
// in the device's colour area; the two columns need not match. A removal needs only the cell,
// hence the defaults.
keyboard_led Edit(uint8_t row, uint8_t col, uint32_t opcode, uint32_t value = 0, const char* name = "")
{
    return keyboard_led{0, row, col, value, name, "", opcode};
}

// Layouts A (75 %, AULA F75)...
SinowealthKeyboardLayout LayoutA()
{
    // Positions are column x 6 + row: Delete in row 1 has 85 = 14 x 6 + 1, and Up Arrow in row 4
    // has 82 = 13 x 6 + 4. The first entry, 0, is Escape at column 0, row 0. The second is 12, so
    // device column 1 is skipped in row 0, though row 1 does use it (7).
    return {KEYBOARD_SIZE_SEVENTY_FIVE,
            {0,  12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72, 78, 1,  7,  13, 19, 25, 31, 37,
             43, 49, 55, 61, 67, 73, 79, 2,  8,  14, 20, 26, 32, 38, 44, 50, 56, 62, 68, 74,
             80, 3,  9,  15, 21, 27, 33, 39, 45, 51, 57, 63, 69, 0,  81, 4,  0,  10, 16, 22,
             28, 34, 40, 46, 52, 58, 64, 70, 5,  11, 17, 35, 0,  53, 0,  59},
            {Edit(0, 0, SWAP, 0, "Key: Escape"), Edit(1, 14, INSERT, 85, "Key: Delete"),
             Edit(2, 14, INSERT, 86, "Key: Page Up"), Edit(3, 14, INSERT, 87, "Key: Page Down"), Edit(4, 12, REMOVE),
             Edit(4, 13, INSERT, 82, "Key: Up Arrow"), Edit(4, 14, INSERT, 88, "Key: End"), Edit(5, 10, REMOVE),
             Edit(5, 11, REMOVE), Edit(5, 12, INSERT, 77, "Key: Left Arrow"),
             Edit(5, 13, INSERT, 83, "Key: Down Arrow"), Edit(5, 14, INSERT, 89, "Key: Right Arrow")}};
}

// ...B (tenkeyless, AULA F87 Pro)...
SinowealthKeyboardLayout LayoutB()
{
    // The keys right of the main block are already in the list, such as 84, 90 and 96 in row 0,
    // whereas the 75 % layouts insert theirs as edits. That leaves two edits, both in row 4, and
    // neither carries a position.
    return {KEYBOARD_SIZE_TKL,
            {0,  12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72, 78, 84, 90, 96, 1,  7,  13, 19, 25, 31, 37,
             43, 49, 55, 61, 67, 73, 79, 85, 91, 97, 2,  8,  14, 20, 26, 32, 38, 44, 50, 56, 62, 68, 74,
             80, 86, 92, 98, 3,  9,  15, 21, 27, 33, 39, 45, 51, 57, 63, 69, 0,  81, 4,  0,  10, 16, 22,
             28, 34, 40, 46, 52, 58, 64, 82, 94, 5,  11, 17, 35, 53, 59, 65, 83, 89, 95, 101},
            {Edit(4, 12, REMOVE), Edit(4, 14, INSERT)}};
}

// Full-size key values shared by layouts C and F.
const std::vector<uint32_t> FULL_SIZE_VALUES = {
    0,  6,  12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72,  0,  0,  0,  1,   7,   13, 19, 25, 31, 37, 43, 49, 55, 61,
    67, 73, 79, 0,  0,  0,  91, 97, 103, 109, 2,  8,  14, 20, 26, 32,  38,  44,  50, 56, 62, 68, 74, 80, 0,  0,
    0,  92, 98, 104, 110, 3, 9,  15, 21, 27, 33, 39, 45, 51, 57, 63,  69,  0,   81, 93, 99, 105, 4, 0,  10, 16, 22,
    28, 34, 40, 46, 52, 58, 64, 82, 88, 94, 100, 106, 112, 5, 11, 17, 35, 53, 59, 0,  65, 83, 89, 95, 101, 107};

// The tail of the full-size edit lists: the keys these boards lack.
const std::vector<keyboard_led> FULL_SIZE_REMOVALS = {
    Edit(1, 14, SWAP),   Edit(1, 15, REMOVE), Edit(1, 15, REMOVE), Edit(2, 1, INSERT),  Edit(2, 15, REMOVE),
    Edit(2, 15, REMOVE), Edit(2, 15, REMOVE), Edit(3, 1, INSERT),  Edit(3, 13, REMOVE), Edit(3, 14, REMOVE),
    Edit(3, 14, REMOVE), Edit(4, 12, REMOVE), Edit(4, 15, REMOVE), Edit(5, 12, REMOVE), Edit(5, 16, REMOVE)};

std::vector<keyboard_led> WithFullSizeRemovals(std::vector<keyboard_led> head)
{
    // The model's own edits run first and the shared tail after them, each on the grid the
    // previous one left. Layout F, for instance, swaps row 2, column 13 before the tail inserts at
    // row 2, column 1. The tail also names some cells repeatedly (row 2, column 15 three times),
    // so do not sort or merge its entries.
    head.insert(head.end(), FULL_SIZE_REMOVALS.begin(), FULL_SIZE_REMOVALS.end());
    return head;
}

// ...C (full size, AULA F99)...
SinowealthKeyboardLayout LayoutC()
{
    // Row 0 of the shared list does use device column 1 (6 is its second entry). The five keys
    // edited here sit in device columns 13 and 15 to 18: 78 = 13 x 6, then 90, 96, 102 and 108.
    // Column 14 would be 84, which this layout does not use.
    return {KEYBOARD_SIZE_FULL, FULL_SIZE_VALUES,
            WithFullSizeRemovals({Edit(0, 14, SWAP, 78, "Key: Delete"), Edit(0, 15, SWAP, 90, "Key: Home"),
                                  Edit(0, 16, SWAP, 96, "Key: End"), Edit(0, 17, INSERT, 102, "Key: Page Up"),
                                  Edit(0, 18, INSERT, 108, "Key: Page Down")})};
}

// ...D (75 %, Kreo Swarm)...
SinowealthKeyboardLayout LayoutD()
{
    // Here the grid column and the device column drift apart: Delete is drawn in column 14 but has
    // 91 = 15 x 6 + 1, while Print Screen, also in column 14, has 84 = 14 x 6. Take the values
    // from the device, not from the cell.
    return {KEYBOARD_SIZE_SEVENTY_FIVE,
            {0,  12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72, 78, 1,  7,  13, 19, 25, 31, 37,
             43, 49, 55, 61, 67, 73, 79, 2,  8,  14, 20, 26, 32, 38, 44, 50, 56, 62, 68, 74,
             80, 3,  9,  15, 21, 27, 33, 39, 45, 51, 57, 63, 69, 0,  81, 4,  0,  10, 16, 22,
             28, 34, 40, 46, 52, 58, 64, 82, 5,  11, 17, 35, 53, 59, 0,  65},
            {Edit(0, 14, INSERT, 84, "Key: Print Screen"), Edit(1, 14, INSERT, 91, "Key: Delete"),
             Edit(2, 14, INSERT, 92, "Key: Page Up"), Edit(3, 14, INSERT, 93, "Key: Page Down"), Edit(4, 12, REMOVE),
             Edit(4, 13, INSERT, 88, "Key: Up Arrow"), Edit(4, 14, INSERT, 94, "Key: End"), Edit(5, 12, REMOVE),
             Edit(5, 13, INSERT, 83, "Key: Left Arrow"), Edit(5, 14, INSERT, 89, "Key: Down Arrow"),
             Edit(5, 15, INSERT, 95, "Key: Right Arrow")}};
}

// ...E (75 %, LEOBOG Hi75C Pro)...
SinowealthKeyboardLayout LayoutE()
{
    // The position list differs from layout D in one entry, the last of row 4: 70 here, 82 there.
    // Column 14 uses the same positions as layout A, 85 to 88, but with other keys on them: 86 is
    // End here and Page Up there.
    return {KEYBOARD_SIZE_SEVENTY_FIVE,
            {0,  12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72, 78, 1,  7,  13, 19, 25, 31, 37,
             43, 49, 55, 61, 67, 73, 79, 2,  8,  14, 20, 26, 32, 38, 44, 50, 56, 62, 68, 74,
             80, 3,  9,  15, 21, 27, 33, 39, 45, 51, 57, 63, 69, 0,  81, 4,  0,  10, 16, 22,
             28, 34, 40, 46, 52, 58, 64, 70, 5,  11, 17, 35, 53, 59, 0,  65},
            {Edit(0, 0, SWAP, 0, "Key: Escape"), Edit(1, 14, INSERT, 85, "Key: Delete"),
             Edit(2, 14, INSERT, 86, "Key: End"), Edit(3, 14, INSERT, 87, "Key: Page Up"),
             Edit(4, 14, INSERT, 88, "Key: Page Down"), Edit(4, 12, REMOVE), Edit(4, 13, INSERT, 82, "Key: Up Arrow"),
             Edit(5, 12, REMOVE), Edit(5, 13, INSERT, 77, "Key: Left Arrow"),
             Edit(5, 14, INSERT, 83, "Key: Down Arrow"), Edit(5, 15, INSERT, 89, "Key: Right Arrow")}};
}

// ...and F (full size, Redragon K686 Eisa Pro).
SinowealthKeyboardLayout LayoutF()
{
    // Matches layout C except that position 90 is Insert instead of Home, and that two more keys
    // get positions of their own: 75 = 12 x 6 + 3 for # and 76 = 12 x 6 + 4 for the ISO backslash.
    return {KEYBOARD_SIZE_FULL, FULL_SIZE_VALUES,
            WithFullSizeRemovals({Edit(0, 14, SWAP, 78, "Key: Delete"), Edit(0, 15, SWAP, 90, "Key: Insert"),
                                  Edit(0, 16, SWAP, 96, "Key: End"), Edit(0, 17, INSERT, 102, "Key: Page Up"),
                                  Edit(0, 18, INSERT, 108, "Key: Page Down"), Edit(2, 13, SWAP, 75, "Key: #"),
                                  Edit(4, 1, SWAP, 76, "Key: \\ (ISO)")})};
}
}

// Keyed by the model byte, so one product may appear more than once: 5 and 32 carry the same name
// and the same layout F. Each entry holds its own copy of the layout.
const std::map<uint8_t, SinowealthKeyboardModel> SinowealthKeyboardModels = {
    {5, {"Redragon K686 Eisa Pro", LayoutF()}},
    {11, {"AULA F87 Pro", LayoutB()}},
    {32, {"Redragon K686 Eisa Pro", LayoutF()}},
    {163, {"LEOBOG Hi75C Pro", LayoutE()}},
    {164, {"AULA F99", LayoutC()}},
    {190, {"Kreo Swarm", LayoutD()}},
    {205, {"AULA F75", LayoutA()}},
};

// The position in this table is the LED index used by the key matrix, and the number is the code
// sent to the keyboard: A is LED 57 with code 71. Codes need not rise with the index; Number Pad +
// is LED 73 with code 68. Inserting or moving a row shifts the LEDs after it, so the matrix has to
// change too. A missing row would still compile and leave a null name at the end.
const std::array<SinowealthKeyboard90Key, SINOWEALTH_KEYBOARD90_KEY_COUNT> SinowealthKeyboard90Keys = {{
    {"Key: Escape", 1},
    {"Key: F1", 3},
    {"Key: F2", 4},
    {"Key: F3", 5},
    {"Key: F4", 6},
    {"Key: F5", 7},
    {"Key: F6", 8},
    {"Key: F7", 9},
    {"Key: F8", 10},
    {"Key: F9", 11},
    {"Key: F10", 12},
    {"Key: F11", 13},
    {"Key: F12", 15},
    {"Key: Print Screen", 16},
    {"Key: Scroll Lock", 17},
    {"Key: Pause/Break", 18},
    {"Key: `", 24},
    {"Key: 1", 25},
    {"Key: 2", 26},
    {"Key: 3", 27},
    {"Key: 4", 28},
    {"Key: 5", 29},
    {"Key: 6", 30},
    {"Key: 7", 31},
    {"Key: 8", 32},
    {"Key: 9", 33},
    {"Key: 0", 34},
    {"Key: -", 35},
    {"Key: =", 36},
    {"Key: Backspace", 38},
    {"Key: Insert", 39},
    {"Key: Home", 40},
    {"Key: Page Up", 41},
    {"Key: Num Lock", 42},
    {"Key: Number Pad /", 43},
    {"Key: Number Pad *", 44},
    {"Key: Number Pad -", 45},
    {"Key: Tab", 47},
    {"Key: Q", 48},
    {"Key: W", 49},
    {"Key: E", 50},
    {"Key: R", 51},
    {"Key: T", 52},
    {"Key: Y", 53},
    {"Key: U", 54},
    {"Key: I", 55},
    {"Key: O", 56},
    {"Key: P", 57},
    {"Key: [", 58},
    {"Key: ]", 59},
    {"Key: Delete", 62},
    {"Key: End", 63},
    {"Key: Page Down", 64},
    {"Key: Number Pad 7", 65},
    {"Key: Number Pad 8", 66},
    {"Key: Number Pad 9", 67},
    {"Key: Caps Lock", 70},
    {"Key: A", 71},
    {"Key: S", 72},
    {"Key: D", 73},
    {"Key: F", 74},
    {"Key: G", 75},
    {"Key: H", 76},
    {"Key: J", 77},
    {"Key: K", 78},
    {"Key: L", 79},
    {"Key: ;", 80},
    {"Key: '", 81},
    {"Key: \\ (ANSI)", 82},
    {"Key: Enter", 84},
    {"Key: Number Pad 4", 88},
    {"Key: Number Pad 5", 89},
    {"Key: Number Pad 6", 90},
    {"Key: Number Pad +", 68},
    {"Key: Left Shift", 93},
    {"Key: Z", 95},
    {"Key: X", 96},
    {"Key: C", 97},
    {"Key: V", 98},
    {"Key: B", 99},
    {"Key: N", 100},
    {"Key: M", 101},
    {"Key: ,", 102},
    {"Key: .", 103},
    {"Key: /", 104},
    {"Key: Right Shift", 107},
    {"Key: Up Arrow", 109},
    {"Key: Number Pad 1", 111},
    {"Key: Number Pad 2", 112},
    {"Key: Number Pad 3", 113},
    {"Key: Left Control", 116},
    {"Key: Left Windows", 117},
    {"Key: Left Alt", 118},
    {"Key: Space", 121},
    {"Key: Right Alt", 124},
    {"Key: Right Fn", 125},
    {"Key: Menu", 126},
    {"Key: Right Control", 128},
    {"Key: Left Arrow", 131},
    {"Key: Down Arrow", 132},
    {"Key: Right Arrow", 133},
    {"Key: Number Pad 0", 134},
    {"Key: Number Pad .", 136},
    {"Key: Number Pad Enter", 114},
}};
