/*
 * Ties each key's index to its name, its report code, its slot on the M750 and its place in the
 * matrix. A key's position in APEX_KEYS is the number that the other tables, the LED list and the
 * colour list use, so they must change together. Grid variants are small edits to one default
 * grid; BuildLayouts binds them, with name overrides, to the layout codes that FindApexLayout
 * looks up.
 */
#include "SteelSeriesApexTables.h"

#include <map>

// The order does not follow the codes: index 45 has code 0x32 while index 88 has 0x31. Inserting
// an entry shifts each later index and would misplace keys in the grids, edits, name lists and
// M750 order.
const ApexKey APEX_KEYS[APEX_KEY_COUNT] = {
    {"Key: A", 0x04},
    {"Key: B", 0x05},
    {"Key: C", 0x06},
    {"Key: D", 0x07},
    {"Key: E", 0x08},
    {"Key: F", 0x09},
    {"Key: G", 0x0A},
    {"Key: H", 0x0B},
    {"Key: I", 0x0C},
    {"Key: J", 0x0D},
    {"Key: K", 0x0E},
    {"Key: L", 0x0F},
    {"Key: M", 0x10},
    {"Key: N", 0x11},
    {"Key: O", 0x12},
    {"Key: P", 0x13},
    {"Key: Q", 0x14},
    {"Key: R", 0x15},
    {"Key: S", 0x16},
    {"Key: T", 0x17},
    {"Key: U", 0x18},
    {"Key: V", 0x19},
    {"Key: W", 0x1A},
    {"Key: X", 0x1B},
    {"Key: Y", 0x1C},
    {"Key: Z", 0x1D},
    {"Key: 1", 0x1E},
    {"Key: 2", 0x1F},
    {"Key: 3", 0x20},
    {"Key: 4", 0x21},
    {"Key: 5", 0x22},
    {"Key: 6", 0x23},
    {"Key: 7", 0x24},
    {"Key: 8", 0x25},
    {"Key: 9", 0x26},
    {"Key: 0", 0x27},
    {"Key: Enter", 0x28},
    {"Key: Escape", 0x29},
    {"Key: Backspace", 0x2A},
    {"Key: Tab", 0x2B},
    {"Key: Space", 0x2C},
    {"Key: -", 0x2D},
    {"Key: =", 0x2E},
    {"Key: [", 0x2F},
    {"Key: ]", 0x30},
    {"Key: #", 0x32},
    {"Key: ;", 0x33},
    {"Key: '", 0x34},
    {"Key: `", 0x35},
    {"Key: ,", 0x36},
    {"Key: .", 0x37},
    {"Key: /", 0x38},
    {"Key: Caps Lock", 0x39},
    {"Key: F1", 0x3A},
    {"Key: F2", 0x3B},
    {"Key: F3", 0x3C},
    {"Key: F4", 0x3D},
    {"Key: F5", 0x3E},
    {"Key: F6", 0x3F},
    {"Key: F7", 0x40},
    {"Key: F8", 0x41},
    {"Key: F9", 0x42},
    {"Key: F10", 0x43},
    {"Key: F11", 0x44},
    {"Key: F12", 0x45},
    {"Key: Print Screen", 0x46},
    {"Key: Scroll Lock", 0x47},
    {"Key: Pause/Break", 0x48},
    {"Key: Insert", 0x49},
    {"Key: Home", 0x4A},
    {"Key: Page Up", 0x4B},
    {"Key: Delete", 0x4C},
    {"Key: End", 0x4D},
    {"Key: Page Down", 0x4E},
    {"Key: Right Arrow", 0x4F},
    {"Key: Left Arrow", 0x50},
    {"Key: Down Arrow", 0x51},
    {"Key: Up Arrow", 0x52},
    {"Key: \\ (ISO)", 0x64},
    {"Key: Left Control", 0xE0},
    {"Key: Left Shift", 0xE1},
    {"Key: Left Alt", 0xE2},
    {"Key: Left Windows", 0xE3},
    {"Key: Right Control", 0xE4},
    {"Key: Right Shift", 0xE5},
    {"Key: Right Alt", 0xE6},
    {"Key: Right Windows", 0xE7},
    {"Key: Right Fn", 0xF0},
    {"Key: \\ (ANSI)", 0x31},
    {"Key: _", 0x87},
    {"Key: かな", 0x88},
    {"Key: ¥", 0x89},
    {"Key: 変換", 0x8A},
    {"Key: 無変換", 0x8B},
    {"Key: Num Lock", 0x53},
    {"Key: Number Pad /", 0x54},
    {"Key: Number Pad *", 0x55},
    {"Key: Number Pad -", 0x56},
    {"Key: Number Pad +", 0x57},
    {"Key: Number Pad Enter", 0x58},
    {"Key: Number Pad 1", 0x59},
    {"Key: Number Pad 2", 0x5A},
    {"Key: Number Pad 3", 0x5B},
    {"Key: Number Pad 4", 0x5C},
    {"Key: Number Pad 5", 0x5D},
    {"Key: Number Pad 6", 0x5E},
    {"Key: Number Pad 7", 0x5F},
    {"Key: Number Pad 8", 0x60},
    {"Key: Number Pad 9", 0x61},
    {"Key: Number Pad 0", 0x62},
    {"Key: Number Pad .", 0x63},
    {"Key: Media Play/Pause", 0xFB},
};

#define NK APEX_M_NO_KEY
// Entry p is the key whose colour goes into slot p, with rows running from the bottom of the
// keyboard up. Slot 0 holds 79, Left Control; slot 110, the start of the last row, holds 37,
// Escape.
const int16_t APEX_M_LED_ORDER[APEX_M_SLOT_COUNT] = {
    79, 82, 81, NK, 40, NK, NK, NK, NK, 85, 86, 87, 83, NK, NK, 75, 76, 74, NK, 109, NK, 110,
    80, 25, 23, 2,  21, 1,  13, 12, 49, 50, 51, NK, 84, NK, NK, NK, 77, NK, 100, 101, 102, 99,
    52, 0,  18, 3,  5,  6,  7,  9,  10, 11, 46, 47, NK, 36, NK, NK, NK, NK, 103, 104, 105, NK,
    39, 16, 22, 4,  17, 19, 24, 20, 8,  14, 15, 43, 44, NK, 88, 71, 72, 73, 106, 107, 108, 98,
    48, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 41, 42, NK, 38, 68, 69, 70, 94,  95,  96,  97,
    37, 53, 54, 55, 56, NK, 57, 58, 59, 60, NK, 61, 62, 63, 64, 65, 66, 67, NK,  NK,  NK,  NK,
};
#undef NK

#define NK 0xFFFFFFFF
// The full-size ANSI arrangement, row by row from the top, 22 cells each. Keys with no cell here,
// such as 45, 78 and 111, appear only when a layout's edits place them.
const uint32_t APEX_DEFAULT_GRID[APEX_GRID_CELLS] = {
    37, NK, 53, 54, 55, 56, NK, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, NK,  NK,  NK,  NK,
    48, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 41, 42, 38, NK, 68, 69, 70, 94,  95,  96,  97,
    39, NK, 16, 22, 4,  17, 19, 24, 20, 8,  14, 15, 43, 44, 88, 71, 72, 73, 106, 107, 108, 98,
    52, NK, 0,  18, 3,  5,  6,  7,  9,  10, 11, 46, 47, 36, NK, NK, NK, NK, 103, 104, 105, NK,
    80, NK, 25, 23, 2,  21, 1,  13, 12, 49, 50, 51, 84, NK, NK, NK, 77, NK, 100, 101, 102, 99,
    79, 82, 81, NK, NK, NK, NK, 40, NK, NK, NK, 85, 86, 87, 83, 75, 76, 74, 109, NK,  110, NK,
};
#undef NK

namespace
{
// Clears the number pad, Print Screen and Scroll Lock, and puts Play/Pause (111) where Pause/Break
// was. Cells already empty in the default grid, such as row 3 column 21, are left out.
const ApexGridEdit TKL_EDITS[] = {
    {0, 15, -1}, {0, 16, -1}, {0, 17, 111}, {1, 18, -1}, {1, 19, -1}, {1, 20, -1}, {1, 21, -1},
    {2, 18, -1}, {2, 19, -1}, {2, 20, -1},  {2, 21, -1}, {3, 18, -1}, {3, 19, -1}, {3, 20, -1},
    {4, 18, -1}, {4, 19, -1}, {4, 20, -1},  {4, 21, -1}, {5, 18, -1}, {5, 20, -1},
};

// Empties the function row and the navigation, arrow and number pad cells, and moves Escape (37)
// to row 1 column 0 in place of the ` key (48).
const ApexGridEdit MINI_EDITS[] = {
    {0, 0, -1},  {0, 2, -1},  {0, 3, -1},  {0, 4, -1},  {0, 5, -1},  {0, 7, -1},  {0, 8, -1},
    {0, 9, -1},  {0, 10, -1}, {0, 11, -1}, {0, 12, -1}, {0, 13, -1}, {0, 14, -1}, {0, 15, -1},
    {0, 16, -1}, {0, 17, -1}, {1, 0, 37},  {1, 15, -1}, {1, 16, -1}, {1, 17, -1}, {1, 18, -1},
    {1, 19, -1}, {1, 20, -1}, {1, 21, -1}, {2, 15, -1}, {2, 16, -1}, {2, 17, -1}, {2, 18, -1},
    {2, 19, -1}, {2, 20, -1}, {2, 21, -1}, {3, 18, -1}, {3, 19, -1}, {3, 20, -1}, {4, 16, -1},
    {4, 18, -1}, {4, 19, -1}, {4, 20, -1}, {4, 21, -1}, {5, 15, -1}, {5, 16, -1}, {5, 17, -1},
    {5, 18, -1}, {5, 20, -1},
};

// Enter (36) moves up to the cell of the ANSI backslash, # (45) takes the cell Enter left, and the
// ISO backslash (78) fills the gap between Left Shift and Z.
const ApexGridEdit ISO_EDITS[] = {{2, 14, 36}, {3, 13, 45}, {4, 1, 78}};

// Backspace, Right Shift and Right Alt each move one column right to make room for ¥, _ and かな.
// Right Alt lands on the Right Windows cell, so that key keeps its LED but has no place in the
// grid.
const ApexGridEdit JIS_EDITS[] = {
    {1, 13, 91}, {1, 14, 38}, {2, 14, 36}, {3, 13, 45}, {4, 12, 89},
    {4, 13, 84}, {5, 3, 93},  {5, 10, 92}, {5, 11, 90}, {5, 12, 85},
};

// Name lists go by key index and need only the keys that differ; the others keep their APEX_KEYS
// names.
const ApexKeyName ISO_NAMES[] = {{36, "Key: Enter (ISO)"}};

const ApexKeyName JIS_NAMES[] = {
    {36, "Key: Enter (ISO)"}, {42, "Key: ^"}, {43, "Key: @"}, {44, "Key: ["},
    {45, "Key: ]"},           {47, "Key: :"}, {48, "Key: E/J"}, {84, "Key: Right Shift"},
};

const ApexKeyName NORDIC_NAMES[] = {
    {36, "Key: Enter (ISO)"}, {41, "Key: + ?"}, {42, "Key: ´ `"}, {43, "Key: Å"},
    {44, "Key: ¨ ^"},         {45, "Key: ' *"}, {46, "Key: Ä Ø"}, {47, "Key: Ö Æ"},
    {48, "Key: § ½"},         {51, "Key: - _"}, {78, "Key: < >"},
};

struct LayoutGroup
{
    std::initializer_list<const char*> codes;
    ApexLayout                         layout;
};

std::map<std::string, ApexLayout> BuildLayouts()
{
    const ApexLayout plain{};
    const ApexLayout tkl{TKL_EDITS, {}, {}};
    const ApexLayout mini{MINI_EDITS, {}, {}};
    const LayoutGroup groups[] = {
        {{"64660"}, plain},
        {{"64740", "64871", "64856", "64865", "64734", "64847", "64646", "64758", "64747"}, tkl},
        {{"64913", "64820", "64842", "64837"}, mini},
        {{"64743", "64739", "64848", "64652", "64760", "64749"}, {TKL_EDITS, ISO_EDITS, ISO_NAMES}},
        {{"64742", "64738", "64849", "64651"}, {TKL_EDITS, ISO_EDITS, NORDIC_NAMES}},
        {{"64745", "64737", "64649", "64756"}, {TKL_EDITS, JIS_EDITS, JIS_NAMES}},
        {{"64634", "64635", "64778", "64788", "64534"}, {{}, ISO_EDITS, ISO_NAMES}},
        {{"64631", "64641", "64775", "64787", "64533"}, {{}, ISO_EDITS, NORDIC_NAMES}},
        {{"64629", "64639", "64772", "64537"}, {{}, JIS_EDITS, JIS_NAMES}},
    };
    std::map<std::string, ApexLayout> out;
    for(const LayoutGroup& g : groups)
    {
        for(const char* code : g.codes)
        {
            // emplace keeps an existing entry, so a code listed in two groups would get the layout
            // of the first.
            out.emplace(code, g.layout);
        }
    }
    return out;
}

// Filled during static initialisation and constant afterwards, so pointers from FindApexLayout
// stay valid while the program runs.
const std::map<std::string, ApexLayout> LAYOUTS = BuildLayouts();
}

// The whole code must match. Null for an unknown code leads to the default grid and names, the
// same result as the empty layout stored for "64660".
const ApexLayout* FindApexLayout(const std::string& code)
{
    auto it = LAYOUTS.find(code);
    return it == LAYOUTS.end() ? nullptr : &it->second;
}
