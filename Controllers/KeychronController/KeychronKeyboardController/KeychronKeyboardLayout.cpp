/*
 * Holds the keyboard's key table and turns it into the shared KeychronLayout object. Each table
 * row gives a key's grid cell, name and colour-frame slot, and the row's place in the table
 * becomes its key index. BuildLayout spreads the rows over a grid of indices and two lists ordered
 * by index, which the RGB device later reads to build its LEDs and slot sequence.
 */
#include "KeychronKeyboardController.h"

#include <cstddef>

namespace
{
// These bound the row and col values of KEYS. BuildLayout indexes the grid without a range check,
// so a key outside 6 rows by 16 columns would write out of bounds.
constexpr uint32_t WIDTH  = 16;
constexpr uint32_t HEIGHT = 6;

struct Key
{
    uint8_t     row;
    uint8_t     col;
    const char* name;
    // Position in the colour frame, unrelated to the key index: F1 has index 6 but slot 2, and
    // Right Arrow has index 83 but slot 90.
    int32_t     slot;
};

// In key order: the grid read column by column, each column from the top.
// Escape sits in the frame's last slot; the key at row 1, column 12 is named
// "Number Pad +" and the one at row 4, column 12 "Left Shift", as the
// keyboard reports them.
const Key KEYS[] = {
    {0, 0, "Key: Escape", 143},      {1, 0, "Key: `", 18},             {2, 0, "Key: Tab", 34},
    {3, 0, "Key: Caps Lock", 50},    {4, 0, "Key: Left Shift", 66},    {5, 0, "Key: Left Control", 81},
    {0, 1, "Key: F1", 2},            {1, 1, "Key: 1", 19},             {5, 1, "Key: Left Windows", 82},
    {0, 2, "Key: F2", 3},            {1, 2, "Key: 2", 20},             {2, 2, "Key: Q", 35},
    {3, 2, "Key: A", 51},            {4, 2, "Key: Z", 67},             {5, 2, "Key: Left Alt", 83},
    {0, 3, "Key: F3", 4},            {1, 3, "Key: 3", 21},             {2, 3, "Key: W", 36},
    {3, 3, "Key: S", 52},            {4, 3, "Key: X", 68},             {0, 4, "Key: F4", 5},
    {1, 4, "Key: 4", 22},            {2, 4, "Key: E", 37},             {3, 4, "Key: D", 53},
    {4, 4, "Key: C", 69},            {0, 5, "Key: F5", 6},             {1, 5, "Key: 5", 23},
    {2, 5, "Key: R", 38},            {3, 5, "Key: F", 54},             {4, 5, "Key: V", 70},
    {0, 6, "Key: F6", 7},            {1, 6, "Key: 6", 24},             {2, 6, "Key: T", 39},
    {3, 6, "Key: G", 55},            {4, 6, "Key: B", 71},             {5, 6, "Key: Space", 84},
    {0, 7, "Key: F7", 8},            {1, 7, "Key: 7", 25},             {2, 7, "Key: Y", 40},
    {3, 7, "Key: H", 56},            {4, 7, "Key: N", 72},             {0, 8, "Key: F8", 9},
    {1, 8, "Key: 8", 26},            {2, 8, "Key: U", 41},             {3, 8, "Key: J", 57},
    {4, 8, "Key: M", 73},            {0, 9, "Key: F9", 10},            {1, 9, "Key: 9", 27},
    {2, 9, "Key: I", 42},            {3, 9, "Key: K", 58},             {4, 9, "Key: ,", 74},
    {0, 10, "Key: F10", 11},         {1, 10, "Key: 0", 28},            {2, 10, "Key: O", 43},
    {3, 10, "Key: L", 59},           {4, 10, "Key: .", 75},            {5, 10, "Key: Right Alt", 85},
    {0, 11, "Key: F11", 12},         {1, 11, "Key: -", 29},            {2, 11, "Key: P", 44},
    {3, 11, "Key: ;", 60},           {4, 11, "Key: /", 76},            {5, 11, "Key: Right Fn", 86},
    {0, 12, "Key: F12", 13},         {1, 12, "Key: Number Pad +", 30}, {2, 12, "Key: [", 45},
    {3, 12, "Key: '", 61},           {4, 12, "Key: Left Shift", 77},   {5, 12, "Key: Right Control", 87},
    {0, 13, "Key: Print Screen", 14}, {1, 13, "Key: Backspace", 31},   {2, 13, "Key: ]", 46},
    {5, 13, "Key: Left Arrow", 88},  {0, 14, "Key: Delete", 15},       {2, 14, "Key: \\ (ANSI)", 47},
    {3, 14, "Key: Enter (ISO)", 63}, {4, 14, "Key: Up Arrow", 78},     {5, 14, "Key: Down Arrow", 89},
    {0, 15, "Key: Light", 16},       {1, 15, "Key: Page Up", 32},      {2, 15, "Key: Page Down", 48},
    {3, 15, "Key: Home", 64},        {4, 15, "Key: End", 79},          {5, 15, "Key: Right Arrow", 90},
};

KeychronKeyboardLayout BuildLayout()
{
    KeychronKeyboardLayout layout;
    layout.width  = WIDTH;
    layout.height = HEIGHT;
    // Every cell starts as -1, so positions that no table row claims, such as row 2, column 1,
    // stay marked as having no key.
    layout.cells.assign(HEIGHT, std::vector<int32_t>(WIDTH, -1));
    for(std::size_t k = 0; k < std::size(KEYS); k++)
    {
        // The three writes keep one index valid across the grid, the names and the slots. For F1,
        // k is 6, so cells[0][1] becomes 6 and entry 6 of both lists describes F1. Two rows naming
        // the same cell would leave just the later one in the grid.
        layout.cells[KEYS[k].row][KEYS[k].col] = static_cast<int32_t>(k);
        layout.key_names.emplace_back(KEYS[k].name);
        layout.key_slots.push_back(KEYS[k].slot);
    }
    return layout;
}
}

// Built once during static initialisation. The extern declaration in the header gives this const
// object external linkage, so that header must stay included here.
const KeychronKeyboardLayout KeychronLayout = BuildLayout();
