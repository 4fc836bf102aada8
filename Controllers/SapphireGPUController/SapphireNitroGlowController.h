#pragma once

// Sapphire Nitro Glow: SMBus byte-data registers; the generations differ only
// in where their registers sit.

#include "Controllers/Common/I2CCardChip.h"

#include <cstdint>
#include <string>

class i2c_smbus_interface;

class SapphireNitroGlowController : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

    struct ColorRegisters
    {
        uint8_t red;
        uint8_t green;
        uint8_t blue;
    };

    SapphireNitroGlowController(i2c_smbus_interface* bus, uint8_t address, std::string name,
                                ColorRegisters color_registers);

    // One byte-data read and one write per register; the adapters keep the
    // low byte of a read, so a failed one shows as 0xFF.
    using I2CCardChip::ReadRegisterByte;
    using I2CCardChip::WriteRegister;

    // Red, green, blue, in that order.
    void SetColor(rgb_color color) const;

private:
    ColorRegisters color_registers;
};
