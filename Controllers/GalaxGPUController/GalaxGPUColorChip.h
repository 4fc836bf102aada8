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

    // A failed read gives 0xFF.
    uint8_t GetLEDRed() const;
    uint8_t GetLEDGreen() const;
    uint8_t GetLEDBlue() const;
    // Red, then green, then blue.
    void    SetLEDColors(uint8_t red, uint8_t green, uint8_t blue);
};
