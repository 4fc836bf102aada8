#pragma once

// What both GALAX / KFA2 chip generations share: the colour in registers
// 0x02 (red), 0x03 (green) and 0x04 (blue), SMBus byte data.

#include "Controllers/Common/I2CCardChip.h"

#include <cstdint>
#include <string>

class i2c_smbus_interface;

class GalaxGPUColorChip : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

    enum ColorRegister : uint8_t
    {
        REG_RED   = 0x02,
        REG_GREEN = 0x03,
        REG_BLUE  = 0x04,
    };

    GalaxGPUColorChip(i2c_smbus_interface* bus, uint8_t address, std::string name);

    // Red, green, blue, in that order; a failed read gives that component 0xFF.
    rgb_color GetLEDColor() const;
    void      SetLEDColors(rgb_color color);
};
