#pragma once

// Keys of the Logitech per-key keyboards (G813/G815 and G915): names, block
// and code, in the G815's order, and the code each key takes on the wire. The
// G915 lists the same keys in its own order.

#include <cstddef>
#include <cstdint>

struct LogitechKey
{
    const char* name;
    uint8_t     block;
    uint8_t     code;    // USB HID usage id in block 1
};

constexpr std::size_t LOGITECH_KEYBOARD_KEY_COUNT = 117;
extern const LogitechKey LogitechKeyboardKeys[LOGITECH_KEYBOARD_KEY_COUNT];

// An LED's value in the device model: block x 256 + code.
constexpr uint32_t LogitechKeyValue(const LogitechKey& key)
{
    return static_cast<uint32_t>(key.block) * 256u + key.code;
}

// The key code the keyboard takes: the code less an offset per block.
constexpr uint8_t LogitechWireKeyCode(uint32_t value)
{
    const uint32_t block  = value >> 8;
    uint32_t       offset = 0;
    switch(block)
    {
    case 1:
        offset = 3;
        break;
    case 3:
        offset = 77;
        break;
    case 4:
        offset = 120;
        break;
    case 16:
        offset = 47;
        break;
    default:
        break;
    }
    return static_cast<uint8_t>((value - offset) & 0xFF);
}
