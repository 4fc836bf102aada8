#pragma once

// Sapphire Nitro Glow, third register generation (RX 5500 and later):
// external-control flag, effect, per-effect speeds and colour, SMBus byte data.

#include "Controllers/Common/I2CCardChip.h"

#include <cstdint>
#include <string>

class i2c_smbus_interface;

class SapphireNitroGlowV3Controller : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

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

    SapphireNitroGlowV3Controller(i2c_smbus_interface* bus, uint8_t address, std::string name);

    // One byte-data read and one write per register; the adapters keep the
    // low byte of a read, so a failed one shows as 0xFF.
    using I2CCardChip::ReadRegisterByte;
    using I2CCardChip::WriteRegister;

    // Red, green, blue, in that order.
    void SetColor(rgb_color color) const;
};
