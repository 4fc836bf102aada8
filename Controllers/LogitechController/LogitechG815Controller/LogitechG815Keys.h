#pragma once

// Key table and key grid of the G813/G815; the G915 keys are named and coded
// the same way.

#include <cstddef>
#include <cstdint>

struct LogitechKey
{
    const char* name;
    uint8_t     block;
    uint8_t     code;    // USB HID usage id in block 1
};

constexpr std::size_t LOGITECH_G815_KEY_COUNT = 117;
extern const LogitechKey LogitechG815Keys[LOGITECH_G815_KEY_COUNT];

constexpr uint32_t LOGITECH_G815_GRID_ROWS    = 7;
constexpr uint32_t LOGITECH_G815_GRID_COLUMNS = 27;
extern const uint32_t LogitechG815Grid[LOGITECH_G815_GRID_ROWS * LOGITECH_G815_GRID_COLUMNS];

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
