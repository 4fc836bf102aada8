#include "MintakaKeyboardController.h"

MintakaKeyboardController::MintakaKeyboardController(hid_device* handle, const hid_device_info& info,
                                                     std::string name)
    : SequenceKeyboardController(handle, info.path, std::move(name), "MintakaKeyboardController"),
      serial(GetSerialString())
{
}

std::string MintakaKeyboardController::GetSerial() const
{
    return serial;
}

namespace
{
keyboard_led Swap(uint8_t row, uint8_t col, const char* name)
{
    keyboard_led k;
    k.row    = row;
    k.col    = col;
    k.name   = name;
    k.opcode = KEYBOARD_OPCODE_SWAP_KEY;
    return k;
}

layout_values BuildValues()
{
    layout_values v;
    // Rows of 14, 13, 14, 13 and 8 keys.
    v.key_values = {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 103,
                    37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49,
                    55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 108, 85, 73, 109, 74,
                    75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 91, 92,
                    93, 94, 95, 96, 97, 98};
    // Rows and columns of the full-size grid (row 0 holds the function keys).
    v.regional_overlay[KEYBOARD_LAYOUT_ISO_QWERTY] = {
        Swap(1, 11, "Key: '"),    Swap(1, 12, "Key: ¿/¡"),   Swap(2, 11, "Key: ´/¨"),
        Swap(2, 12, "Key: +"),    Swap(3, 10, "Key: Ñ"),     Swap(3, 11, "Key: ["),
        Swap(3, 12, "Key: ]"),    Swap(4, 1, "Key: < >"),    Swap(4, 11, "Key: - _"),
        Swap(5, 11, "Key: Menu"), Swap(5, 12, "Key: Right Control"), Swap(5, 13, "Key: Right Fn"),
    };
    return v;
}
}

const layout_values mintaka_layout_values = BuildValues();
