/*
 * Holds the key codes and layout data from which the adapter builds its key matrix. The code list
 * is positional, so its order has to follow the keys of the base layout.
 */
#include "HyperXAlloyOriginsCoreTables.h"

// Device key codes of the Tenkeyless base list, row by row; 44 and 83 belong
// to no base key.
const std::vector<uint32_t> HyperXAlloyOriginsCoreKeyCodes = {
    0,  1,  2,  3,  4,  5,  6,  7,  48, 49, 50, 51, 52, 53, 54, 55,
    8,  9,  10, 11, 12, 13, 14, 15, 16, 56, 57, 58, 59, 60, 61, 62, 63,
    17, 18, 19, 20, 21, 22, 23, 24, 64, 65, 66, 67, 68, 69, 70, 71, 72,
    25, 26, 27, 28, 29, 30, 31, 32, 73, 74, 75, 76, 77, 78,
    33, 34, 35, 36, 37, 38, 39, 40, 79, 80, 81, 82, 84, 85,
    41, 42, 43, 45, 86, 87, 88, 89, 90, 91, 92,
};

const layout_values HyperXAlloyOriginsCoreLayoutValues = {HyperXAlloyOriginsCoreKeyCodes, {}};

// Code 83 is missing from the base list and comes in only with this overlay.
const std::map<int, std::vector<keyboard_led>> HyperXAlloyOriginsCoreABNT2Overlay = {
    {KEYBOARD_LAYOUT_ABNT2,
     {
         {0, 4, 11, 82, "Key: ;", "", KEYBOARD_OPCODE_SWAP_KEY},
         {0, 4, 12, 83, "Key: /", "", KEYBOARD_OPCODE_SWAP_KEY},
     }},
};

const char* const HyperXAlloyOriginsCoreZoneName = "Keyboard";
