#pragma once

// Sapphire Nitro Glow, first register generation (RX 470 to 590 and Vega):
// effect, brightness and colour registers, SMBus byte data.

#include "Controllers/Common/I2CCardChip.h"

#include <cstdint>
#include <string>

class i2c_smbus_interface;

class SapphireNitroGlowV1Controller : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

    enum Register : uint8_t
    {
        REG_MODE       = 0x00,
        REG_BRIGHTNESS = 0x01,
        REG_RED        = 0x03,
        REG_GREEN      = 0x04,
        REG_BLUE       = 0x05,
    };

    SapphireNitroGlowV1Controller(i2c_smbus_interface* bus, uint8_t address, std::string name);

    // One byte-data read and one write per register; the adapters keep the
    // low byte of a read, so a failed one shows as 0xFF.
    using I2CCardChip::ReadRegisterByte;
    using I2CCardChip::WriteRegister;

    // Red, green, blue, in that order.
    void SetColor(rgb_color color) const;
};
