#pragma once

// MSI cards of the first register map: plain byte-data registers at the
// chip's address, no pacing, results not looked at.

#include "Controllers/Common/I2CCardChip.h"

#include <cstdint>
#include <string>

class i2c_smbus_interface;

class MSIGPUController : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;
    using I2CCardChip::ReadColor;
    using I2CCardChip::ReadRegister;
    using I2CCardChip::WriteRegister;

    enum : uint8_t
    {
        REG_26         = 0x26,   // written 0 before the colours; meaning unknown
        REG_MODE       = 0x22,
        REG_RGB2       = 0x27,   // 0x27-0x29
        REG_RGB3       = 0x2A,   // 0x2A-0x2C
        REG_RGB1       = 0x30,   // 0x30-0x32
        REG_BRIGHTNESS = 0x36,
        REG_SPEED      = 0x38,
        REG_SAVE       = 0x3F,
    };

    MSIGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name);

    void SetMode(uint8_t mode);
    void SetRGB1(uint8_t red, uint8_t green, uint8_t blue);
    void SetRGB2(uint8_t red, uint8_t green, uint8_t blue);
    void SetRGB3(uint8_t red, uint8_t green, uint8_t blue);
    void Save();
};
