/*
 * Holds the fixed tables behind the two device specs: LED names, the slot each key takes in a
 * layer's colours, the layers in which it is lightened, and its cell in the matrix. Names, slots
 * and masks are indexed by key number, which is the position in the name list; the matrices run by
 * cell and contain key numbers. The keyboard's slots and masks are computed by functions, while
 * the keypad's are written out.
 */
#include "RGBController_LightSalt.h"

#include <array>

namespace
{
// Marks an empty matrix cell. As it is larger than any key number, it also fails the bound check
// in KeyboardSlots.
constexpr uint32_t NO = 0xFFFFFFFF;

// The position here is the key number used by the matrix and by the runs in KeyboardMasks, so
// inserting or moving a name means renumbering both. Space appears five times, as keys 72 to 76,
// one for each of its cells.
const char* const lightsalt_keyboard_leds[] = {
    "Key: Escape", "Key: F1", "Key: F2", "Key: F3", "Key: F4", "Key: F5", "Key: F6", "Key: F7", "Key: F8",
    "Key: F9", "Key: F10", "Key: F11", "Key: F12", "Key: `", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5",
    "Key: 6", "Key: 7", "Key: 8", "Key: 9", "Key: 0", "Key: -", "Key: =", "Key: Backspace", "Key: Delete",
    "Key: Tab", "Key: Q", "Key: W", "Key: E", "Key: R", "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O",
    "Key: P", "Key: [", "Key: ]", "Key: \\ (ANSI)", "Key: Print Screen", "Key: Caps Lock", "Key: A", "Key: S",
    "Key: D", "Key: F", "Key: G", "Key: H", "Key: J", "Key: K", "Key: L", "Key: ;", "Key: '", "Key: Enter",
    "Key: Left Shift", "Key: Z", "Key: X", "Key: C", "Key: V", "Key: B", "Key: N", "Key: M", "Key: ,", "Key: .",
    "Key: /", "Key: Right Shift", "Key: Up Arrow", "Key: Left Control", "Key: Left Windows", "Key: Left Alt",
    "Key: Space", "Key: Space", "Key: Space", "Key: Space", "Key: Space", "Key: Right Alt", "Key: Right Fn",
    "Key: Right Control", "Key: Left Arrow", "Key: Down Arrow", "Key: Right Arrow",
};
constexpr std::size_t KEYBOARD_KEYS   = std::size(lightsalt_keyboard_leds);
constexpr uint32_t    KEYBOARD_HEIGHT = 6;
constexpr uint32_t    KEYBOARD_WIDTH  = 15;

const uint32_t lightsalt_keyboard_matrix[KEYBOARD_HEIGHT * KEYBOARD_WIDTH] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, NO, NO,
    13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
    28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42,
    43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, NO, NO,
    56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, NO, 68, NO,
    69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, NO, 80, 81, 82,
};

// A keyboard key's slot is its cell's row x 15 + column.
std::array<int, KEYBOARD_KEYS> KeyboardSlots()
{
    std::array<int, KEYBOARD_KEYS> slots{};
    for(uint32_t cell = 0; cell < std::size(lightsalt_keyboard_matrix); cell++)
    {
        if(lightsalt_keyboard_matrix[cell] < KEYBOARD_KEYS)
        {
            // Key 68, Up Arrow, stands in row 4, column 13, and so gets slot 4 x 15 + 13 = 73.
            slots[lightsalt_keyboard_matrix[cell]] = static_cast<int>(cell);
        }
    }
    return slots;
}
const std::array<int, KEYBOARD_KEYS> lightsalt_keyboard_slots = KeyboardSlots();

// Runs include both their ends. Mask 0xA sets bits 1 and 3, mask 0x6 bits 1 and 2: key 14 (1) is
// lightened in layers 1 and 3, key 29 (Q) in layers 1 and 2. Keys outside the runs keep mask 0 and
// show their plain colour in all layers.
std::array<uint32_t, KEYBOARD_KEYS> KeyboardMasks()
{
    std::array<uint32_t, KEYBOARD_KEYS> masks{};
    const struct
    {
        std::size_t first, last;
        uint32_t    mask;
    } runs[] = {{13, 25, 0xA}, {39, 41, 0xA}, {53, 54, 0xA}, {64, 66, 0xA},
                {29, 38, 0x6}, {44, 52, 0x6}, {57, 63, 0x6}};
    for(const auto& r : runs)
    {
        for(std::size_t i = r.first; i <= r.last; i++)
        {
            masks[i] = r.mask;
        }
    }
    return masks;
}
const std::array<uint32_t, KEYBOARD_KEYS> lightsalt_keyboard_masks = KeyboardMasks();

const char* const lightsalt_keypad_leds[] = {
    "Key: Tab", "Key: Number Pad /", "Key: Number Pad *", "Key: Backspace", "Key: Number Pad 7",
    "Key: Number Pad 8", "Key: Number Pad 9", "Key: Number Pad -", "Key: Number Pad 4", "Key: Number Pad 5",
    "Key: Number Pad 6", "Key: +", "Key: Number Pad 1", "Key: Number Pad 2", "Key: Number Pad 3",
    "Key: Number Pad 0", "Key: Number Pad .", "Key: Number Pad Enter",
};
constexpr std::size_t KEYPAD_KEYS = std::size(lightsalt_keypad_leds);
// The bottom row's keys use slots 16 to 18, whatever their columns; 15 is unused.
const int      lightsalt_keypad_slots[KEYPAD_KEYS] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18};
// All zero, so the keypad's single layer shows the colours as given.
const uint32_t lightsalt_keypad_masks[KEYPAD_KEYS] = {};
// Five rows of four. Cell and slot differ here: key 16, Number Pad ., is in cell 18 but uses slot
// 17.
const uint32_t lightsalt_keypad_matrix[] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, NO, 15, NO, 16, 17,
};
}

// The extern declaration in the header gives this const external linkage. 9 packets of 10 LEDs
// make 90 slots per layer, one for each of the 6 x 15 matrix cells.
const LightSaltDeviceSpec lightsalt_keyboard_spec = {
    "Keyboard", DEVICE_TYPE_KEYBOARD, 4, 9, 10, lightsalt_keyboard_leds, lightsalt_keyboard_slots,
    lightsalt_keyboard_masks, KEYBOARD_HEIGHT, KEYBOARD_WIDTH, lightsalt_keyboard_matrix,
};

// 5 packets of 10 LEDs carry 50 slots, of which the keys use 18.
const LightSaltDeviceSpec lightsalt_keypad_spec = {
    "Keypad", DEVICE_TYPE_KEYPAD, 1, 5, 10, lightsalt_keypad_leds, lightsalt_keypad_slots,
    lightsalt_keypad_masks, 5, 4, lightsalt_keypad_matrix,
};
