#pragma once

// Sapphire Nitro Glow, third register generation (RX 5500 and later):
// external-control flag, effect, per-effect speeds and colour, SMBus byte data.

#include "SapphireNitroGlowController.h"

#include <cstdint>
#include <string>
#include <utility>

class SapphireNitroGlowV3Controller : public SapphireNitroGlowController
{
public:
    enum Register : uint8_t
    {
        REG_EXTERNAL_CONTROL = 0x0F,   // 1 while the card follows an outside source
        REG_MODE             = 0x10,
        REG_RUNWAY_SPEED     = 0x11,
        REG_SPECTRUM_SPEED   = 0x13,
        REG_RAINBOW_SPEED    = 0x15,
        REG_SERIAL_SPEED     = 0x16,
        REG_RED              = 0x1A,
        REG_GREEN            = 0x1B,
        REG_BLUE             = 0x1C,
    };

    SapphireNitroGlowV3Controller(i2c_smbus_interface* bus, uint8_t address, std::string name)
        : SapphireNitroGlowController(bus, address, std::move(name), {REG_RED, REG_GREEN, REG_BLUE})
    {
    }
};
