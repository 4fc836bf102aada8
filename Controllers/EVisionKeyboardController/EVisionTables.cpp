/*
 * Holds the layout data for the EVision and Endorfy keyboards. For the second generation, one LED
 * index ties three tables together: the LED map gives the key's position in the colour data, the
 * matrix gives its cell on screen, and the name table gives its label. Adding, removing or moving
 * a key therefore means changing the three together.
 */
#include "EVisionTables.h"

#include "Controllers/Common/KeyboardMatrixZone.h"

// Positions run down the columns, six to a column, so each is column x 6 + row of the LED's cell
// in EVISION_V2_MATRIX. Enter (ISO), LED 71, is in row 3, column 13: 13 x 6 + 3 = 81, which puts
// its colour at byte 243.
const uint8_t EVISION_V2_LED_MAP[106] = {
    0, 12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72, 78, 84, 90, 96,
    1, 7, 13, 19, 25, 31, 37, 43, 49, 55, 61, 67, 73, 79, 85, 91,
    97, 103, 109, 115, 121, 2, 8, 14, 20, 26, 32, 38, 44, 50, 56, 62,
    68, 74, 80, 86, 92, 98, 104, 110, 116, 122, 3, 9, 15, 21, 27, 33,
    39, 45, 51, 57, 63, 69, 75, 81, 105, 111, 117, 4, 10, 16, 22, 28,
    34, 40, 46, 52, 58, 64, 70, 82, 94, 106, 112, 118, 124, 5, 11, 17,
    41, 65, 71, 77, 83, 89, 95, 101, 113, 119,
};

// Positions run along the rows here, 21 to a row: Escape is 0, the ` key (LED 16) is 21 and Tab
// (LED 37) is 42. Skipped numbers, such as 1 and 17 to 20, belong to no LED.
const uint8_t ENDORFY_OMNIS_LED_MAP[104] = {
    0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
    21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
    37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52,
    53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68,
    69, 70, 71, 72, 73, 74, 76, 80, 81, 82, 84, 86, 87, 88, 89, 90,
    91, 92, 93, 94, 95, 97, 99, 101, 102, 103, 104, 105, 106, 107, 111, 115,
    116, 117, 118, 119, 120, 121, 123, 124,
};

// The numbers have gaps, for instance from 12 to 14, and reach 124, so anything indexed by them
// needs at least 125 entries. Rows begin at multiples of 21 although they are 23 cells wide, so a
// number cannot be worked out from its cell.
const uint32_t EVISION_V1_MATRIX[EVISION_MATRIX_ROWS * EVISION_V1_COLUMNS] = {
    0, NO_KEY, 1, 2, 3, 4, NO_KEY, 5, 6, 7, 8, NO_KEY, 9, 10, 11, 12, 14, 15, 16, NO_KEY, NO_KEY, NO_KEY, NO_KEY,
    21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, NO_KEY, 32, 33, 34, NO_KEY, 35, 36, 37, 38, 39, 40, 41,
    42, NO_KEY, 43, 44, 45, 46, NO_KEY, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62,
    63, NO_KEY, 64, 65, 66, 67, NO_KEY, 68, 69, 70, 71, 72, 73, 74, 76, NO_KEY, NO_KEY, NO_KEY, NO_KEY, 80, 81, 82, NO_KEY,
    84, NO_KEY, 86, 87, 88, 89, NO_KEY, 90, NO_KEY, 91, 92, 93, 94, 95, 97, NO_KEY, NO_KEY, 99, NO_KEY, 101, 102, 103, 104,
    105, 106, 107, NO_KEY, NO_KEY, NO_KEY, NO_KEY, 108, NO_KEY, NO_KEY, NO_KEY, NO_KEY, 109, 110, 111, 113, 119, 120, 121, 123, NO_KEY, 124, NO_KEY,
};

// Numbers 0 to 105 appear once each in reading order; the other 20 of the 126 cells are empty.
const uint32_t EVISION_V2_MATRIX[EVISION_MATRIX_ROWS * EVISION_V2_COLUMNS] = {
    0, NO_KEY, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, NO_KEY, NO_KEY, NO_KEY, NO_KEY,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
    37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57,
    58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, NO_KEY, NO_KEY, NO_KEY, 72, 73, 74, NO_KEY,
    75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, NO_KEY, 87, NO_KEY, 88, NO_KEY, 89, 90, 91, 92,
    93, 94, 95, NO_KEY, NO_KEY, NO_KEY, 96, NO_KEY, NO_KEY, NO_KEY, 97, 98, 99, 100, 101, 102, 103, NO_KEY, 104, 105, NO_KEY,
};

// The first three rows equal those of EVISION_V2_MATRIX. They part at LED 70, which is Enter here
// but # there, and this board has no key between Left Shift and Z, so it ends at 103.
const uint32_t ENDORFY_OMNIS_MATRIX[EVISION_MATRIX_ROWS * EVISION_V2_COLUMNS] = {
    0, NO_KEY, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, NO_KEY, NO_KEY, NO_KEY, NO_KEY,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
    37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57,
    58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, NO_KEY, 70, NO_KEY, NO_KEY, NO_KEY, 71, 72, 73, NO_KEY,
    74, NO_KEY, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, NO_KEY, NO_KEY, 86, NO_KEY, 87, 88, 89, 90,
    91, 92, 93, NO_KEY, NO_KEY, NO_KEY, 94, NO_KEY, NO_KEY, NO_KEY, 95, 96, 97, 98, 99, 100, 101, 102, NO_KEY, 103, NO_KEY,
};

// Indexed by LED. Both the ANSI and the ISO backslash have an entry. Changing one of the first 70
// names also changes the Endorfy Omnis.
const char* const EVISION_V2_KEY_NAMES[106] = {
    "Escape", "F1", "F2", "F3", "F4", "F5", "F6", "F7",
    "F8", "F9", "F10", "F11", "F12", "Print Screen", "Scroll Lock", "Pause/Break",
    "`", "1", "2", "3", "4", "5", "6", "7",
    "8", "9", "0", "-", "=", "Backspace", "Insert", "Home",
    "Page Up", "Num Lock", "Number Pad /", "Number Pad *", "Number Pad -", "Tab", "Q", "W",
    "E", "R", "T", "Y", "U", "I", "O", "P",
    "[", "]", "\\ (ANSI)", "Delete", "End", "Page Down", "Number Pad 7", "Number Pad 8",
    "Number Pad 9", "Number Pad +", "Caps Lock", "A", "S", "D", "F", "G",
    "H", "J", "K", "L", ";", "'", "#", "Enter (ISO)",
    "Number Pad 4", "Number Pad 5", "Number Pad 6", "Left Shift", "\\ (ISO)", "Z", "X", "C",
    "V", "B", "N", "M", ",", ".", "/", "Right Shift",
    "Up Arrow", "Number Pad 1", "Number Pad 2", "Number Pad 3", "Number Pad Enter", "Left Control", "Left Windows", "Left Alt",
    "Space", "Right Alt", "Right Windows", "Right Fn", "Right Control", "Left Arrow", "Down Arrow", "Right Arrow",
    "Number Pad 0", "Number Pad .",
};

// Entry i names LED 70 + i: entry 0 is LED 70, Enter, and entry 33 is LED 103, the last one in the
// map.
const char* const ENDORFY_OMNIS_KEY_NAMES_FROM_70[34] = {
    "Enter", "Number Pad 4", "Number Pad 5", "Number Pad 6", "Left Shift", "Z", "X", "C",
    "V", "B", "N", "M", ",", ".", "/", "Right Shift",
    "Up Arrow", "Number Pad 1", "Number Pad 2", "Number Pad 3", "Number Pad Enter", "Left Control", "Left Windows", "Left Alt",
    "Space", "Right Alt", "Right Fn", "Menu", "Right Control", "Left Arrow", "Down Arrow", "Right Arrow",
    "Number Pad 0", "Number Pad .",
};
