#include "GaiZhongGaiTables.h"

#include "GaiZhongGaiKeyboardController.h"

namespace
{
constexpr uint32_t NA = 0xFFFFFFFF;
using C               = GaiZhongGaiKeyboardController;

const GaiZhongGaiModel MODELS[] = {
    {C::PID_68_4_PRO, DEVICE_TYPE_KEYBOARD, "GaiZhongGai 68+4 PRO open-hardware keyboard", 68, 5, 17,
     {52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, NA, 66, 67,
      36, NA, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51,
      23, NA, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, NA, 35, NA, NA,
      10, NA, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, NA, 21, NA, 22, NA,
      0,  1,  2,  NA, NA, NA, 3,  NA, NA, NA, 4,  5,  6,  NA, 7,  8,  9},
     false, 0, 0},
    {C::PID_42_PRO, DEVICE_TYPE_KEYBOARD, "GaiZhongGai 42 PRO open-hardware keyboard", 42, 4, 12,
     {41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30,
      29, 28, 27, 26, 25, 24, 23, 22, 21, 20, NA, 19,
      18, NA, 17, 16, 15, 14, 13, 12, 11, 10, 9,  8,
      7,  6,  5,  NA, 4,  NA, NA, 3,  NA, 2,  1,  0},
     true, 0, 0},
    {C::PID_17_4_TOUCH_PRO, DEVICE_TYPE_KEYPAD, "GaiZhongGai 17+4+Touch PRO open-hardware keypad", 88, 5, 5,
     {84, 83, 82, 81, NA, 80, 79, 78, 77, 85, 76, 75, 74, NA, 86, 73, 72, 71, 68, 87, 70, NA, 69, NA, NA},
     false, 0, 0},
    {C::PID_17_PRO, DEVICE_TYPE_KEYPAD, "GaiZhongGai 17 PRO open-hardware keypad", 85, 5, 4,
     {84, 83, 82, 81, 80, 79, 78, 77, 76, 75, 74, NA, 73, 72, 71, 68, 70, NA, 69, NA}, false, 0, 0},
    {C::PID_20_PRO, DEVICE_TYPE_KEYPAD, "GaiZhongGai 20 PRO open-hardware keypad", 88, 6, 4,
     {86, 87, 85, NA, 84, 83, 82, 81, 80, 79, 78, 77, 76, 75, 74, NA, 73, 72, 71, 68, 70, NA, 69, NA}, false, 0, 0},
    {C::PID_DIAL, DEVICE_TYPE_UNKNOWN, "GaiZhongGai Dial open-hardware dial", 89, 2, 2, {88, 85, 87, 86}, false, 0, 0},
    {C::PID_LIGHT_BOARD, DEVICE_TYPE_ACCESSORY, "GaiZhongGai LightBoard open-hardware light board", 0, 0, 0, {}, false,
     0, 0},
    {C::PID_RGB_HUB_GREEN, DEVICE_TYPE_LEDSTRIP, "GaiZhongGai RGB HUB open-hardware strip hub", 0, 0, 0, {}, false, 4,
     637},
    {C::PID_RGB_HUB_BLUE, DEVICE_TYPE_LEDSTRIP, "GaiZhongGai RGB HUB open-hardware strip hub", 0, 0, 0, {}, false, 8,
     633},
};
}

const GaiZhongGaiModel* GaiZhongGaiModelOf(uint16_t pid)
{
    for(const GaiZhongGaiModel& m : MODELS)
    {
        if(m.pid == pid)
        {
            return &m;
        }
    }
    return nullptr;
}

const char* const GAIZHONGGAI_SHARED_NAMES[90] = {
    "Key: Left Control", "Key: Left Windows", "Key: Left Alt", "Key: Space", "Key: Right Alt", "Key: Menu",
    "Key: Right Fn", "Key: Left Arrow", "Key: Down Arrow", "Key: Right Arrow", "Key: Left Shift", "Key: Z", "Key: X",
    "Key: C", "Key: V", "Key: B", "Key: N", "Key: M", "Key: ,", "Key: .", "Key: /", "Key: Right Shift",
    "Key: Up Arrow", "Key: Caps Lock", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G", "Key: H", "Key: J",
    "Key: K", "Key: L", "Key: ;", "Key: '", "Key: Enter", "Key: Tab", "Key: Q", "Key: W", "Key: E", "Key: R",
    "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O", "Key: P", "Key: [", "Key: ]", "Key: \\ (ANSI)",
    "Key: Delete", "Key: Page Down", "Key: Escape", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6",
    "Key: 7", "Key: 8", "Key: 9", "Key: 0", "Key: -", "Key: =", "Key: Backspace", "Key: Print Screen",
    "Key: Page Up", "Key: Number Pad Enter", "Key: Number Pad .", "Key: Number Pad 0", "Key: Number Pad 3",
    "Key: Number Pad 2", "Key: Number Pad 1", "Key: Number Pad 6", "Key: Number Pad 5", "Key: Number Pad 4",
    "Key: Number Pad +", "Key: Number Pad 9", "Key: Number Pad 8", "Key: Number Pad 7", "Key: Number Pad -",
    "Key: Number Pad *", "Key: Number Pad /", "Key: Num Lock", "RGB Strip 1", "RGB Strip 2", "RGB Strip 3",
    "RGB Strip 4", "RGB Strip 5",
};

const char* const GAIZHONGGAI_42_PRO_NAMES[42] = {
    "Key: Right Arrow", "Key: Down Arrow", "Key: Left Arrow", "Key: Right Fn", "Key: Space", "Key: Left Alt",
    "Key: Left Windows", "Key: Left Control", "Key: Right Shift", "Key: Up Arrow", "Key: /", "Key: M", "Key: N",
    "Key: B", "Key: V", "Key: C", "Key: X", "Key: Z", "Key: Left Shift", "Key: Enter", "Key: L", "Key: K", "Key: J",
    "Key: H", "Key: G", "Key: F", "Key: D", "Key: S", "Key: A", "Key: Caps Lock", "Key: Backspace", "Key: P",
    "Key: O", "Key: I", "Key: U", "Key: Y", "Key: T", "Key: R", "Key: E", "Key: W", "Key: Q", "Key: Escape",
};
