#pragma once

// Sapphire Nitro Glow, first register generation (RX 470 to 590 and Vega):
// effect, brightness and colour registers, SMBus byte data.

#include "SapphireNitroGlowController.h"

#include <cstdint>
#include <string>
#include <utility>

class SapphireNitroGlowV1Controller : public SapphireNitroGlowController
{
public:
    enum Register : uint8_t
    {
        REG_MODE       = 0x00,
        REG_BRIGHTNESS = 0x01,
        REG_RED        = 0x03,
        REG_GREEN      = 0x04,
        REG_BLUE       = 0x05,
    };

    SapphireNitroGlowV1Controller(i2c_smbus_interface* bus, uint8_t address, std::string name)
        : SapphireNitroGlowController(bus, address, std::move(name), {REG_RED, REG_GREEN, REG_BLUE})
    {
    }
};
