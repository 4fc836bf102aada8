/*
 * Defines the one Keyrox layout: an 18 by 6 matrix of LED indexes, the key names and the payload
 * slots. The slots are kept as runs and expanded into a flat table when the layout is constructed.
 * The matrix, names and slots must agree on the same 87 LED indexes, 0 to 86, so adding or moving
 * a key means changing all three.
 */
#include "RedSquareKeyroxLayout.h"

#include "Controllers/Common/KeyboardMatrixZone.h"

#include <iterator>

namespace
{
constexpr uint32_t NK = NO_KEY;

// A run of LED indexes whose slots count up from `first_slot`.
struct SlotRun
{
    // Both ends are inclusive, so a single key has first_led equal to last_led.
    uint32_t first_led;
    uint32_t last_led;
    uint32_t first_slot;
};

// The runs must cover the LEDs in order without gaps or overlaps, because the expansion places
// entries by position, not by first_led. Slots needn't rise with the LEDs: Enter, LED 62, has slot
// 50, while Caps Lock, LED 50, has slot 58. The highest slot used is 106, within the controller's
// limit of 127.
constexpr SlotRun TKL_SLOTS[] = {
    {0, 32, 0},    {33, 45, 37},  {46, 46, 70},  {47, 49, 51},  {50, 61, 58},   {62, 62, 50},  {63, 63, 75},
    {64, 73, 77},  {74, 74, 88},  {75, 75, 89},  {76, 78, 94},  {79, 79, 98},   {80, 86, 100},
};

std::vector<uint32_t> Slots(const SlotRun* runs, std::size_t count)
{
    std::vector<uint32_t> out;
    for(std::size_t r = 0; r < count; r++)
    {
        for(uint32_t led = runs[r].first_led; led <= runs[r].last_led; led++)
        {
            // In the run {33, 45, 37}, LED 33 gets slot 37 and LED 45 gets 37 + 12 = 49.
            out.push_back(runs[r].first_slot + (led - runs[r].first_led));
        }
    }
    return out;
}
}

// Filled at run time during static initialization, since it holds vectors and strings, so another
// file's static initializer must not read it. NK cells are gaps in the grid and use up no LED
// index.
const keyrox_layout keyrox_tkl_layout = {
    18,
    6,
    {
        0,  NK,  1,  2,  3,  4,  5,  6,  7,  8,  NK,  9,  10, 11, 12, 13, 14, 15,
        16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, NK,  30, 31, 32,
        33, NK,  34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49,
        50, NK,  51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, NK,  62, NK,  NK,  NK,
        63, NK,  64, 65, 66, 67, 68, 69, 70, 71, 72, 73, NK,  74, NK,  NK,  75, NK,
        76, 77, 78, NK,  NK,  NK,  79, NK,  NK,  NK,  80, 81, NK,  82, 83, 84, 85, 86,
    },
    {
        "Key: Escape",     "Key: F1",          "Key: F2",         "Key: F3",          "Key: F4",
        "Key: F5",         "Key: F6",          "Key: F7",         "Key: F8",          "Key: F9",
        "Key: F10",        "Key: F11",         "Key: F12",        "Key: Print Screen", "Key: Scroll Lock",
        "Key: Pause/Break", "Key: `",          "Key: 1",          "Key: 2",           "Key: 3",
        "Key: 4",          "Key: 5",           "Key: 6",          "Key: 7",           "Key: 8",
        "Key: 9",          "Key: 0",           "Key: -",          "Key: =",           "Key: Backspace",
        "Key: Insert",     "Key: Home",        "Key: Page Up",    "Key: Tab",         "Key: Q",
        "Key: W",          "Key: E",           "Key: R",          "Key: T",           "Key: Y",
        "Key: U",          "Key: I",           "Key: O",          "Key: P",           "Key: [",
        "Key: ]",          "Key: \\ (ANSI)",   "Key: Delete",     "Key: End",         "Key: Page Down",
        "Key: Caps Lock",  "Key: A",           "Key: S",          "Key: D",           "Key: F",
        "Key: G",          "Key: H",           "Key: J",          "Key: K",           "Key: L",
        "Key: ;",          "Key: '",           "Key: Enter",      "Key: Left Shift",  "Key: Z",
        "Key: X",          "Key: C",           "Key: V",          "Key: B",           "Key: N",
        "Key: M",          "Key: ,",           "Key: .",          "Key: /",           "Key: Right Shift",
        "Key: Up Arrow",   "Key: Left Control", "Key: Left Windows", "Key: Left Alt",   "Key: Space",
        "Key: Right Alt",  "Key: Right Fn",    "Key: Menu",       "Key: Right Control", "Key: Left Arrow",
        "Key: Down Arrow", "Key: Right Arrow",
    },
    Slots(TKL_SLOTS, std::size(TKL_SLOTS)),
};
