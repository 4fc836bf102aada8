#pragma once

// First-generation Palit / Gainward chip (GeForce GTX 10 series): one colour
// in registers 0x03-0x05, SMBus byte data.

#include "Controllers/Common/I2CCardChip.h"

#include <cstdint>
#include <string>

class i2c_smbus_interface;

class PalitGPUv1Controller : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

    enum Register : uint8_t
    {
        REG_RED    = 0x03,
        REG_GREEN  = 0x04,
        REG_BLUE   = 0x05,
        REG_LATCH  = 0x06,   // written 0xFF after every colour
        REG_ID     = 0x07,   // 0x07-0x0B: "PALIT" on cards that answer it
    };

    static constexpr uint8_t LATCH_VALUE = 0xFF;

    PalitGPUv1Controller(i2c_smbus_interface* bus, uint8_t address, std::string name);

    // The byte, or -1 on a failed transfer.
    int  GetRed() const;
    int  GetGreen() const;
    int  GetBlue() const;
    void SetColor(uint8_t red, uint8_t green, uint8_t blue);
};
