#pragma once

// GALAX / KFA2 RTX 20 and RTX 30 cards: colour and effect registers read and
// written with SMBus byte data.

#include "Controllers/Common/I2CCardChip.h"

#include <cstdint>
#include <optional>
#include <string>

class i2c_smbus_interface;

// The pair of bytes the chip keeps in its effect registers.
struct GalaxGPUv1ModePair
{
    uint8_t first;    // register 0x05
    uint8_t second;   // register 0x06
    bool operator==(const GalaxGPUv1ModePair&) const = default;
};

class GalaxGPUv1Controller
{
public:
    enum Register : uint8_t
    {
        REG_RED    = 0x02,
        REG_GREEN  = 0x03,
        REG_BLUE   = 0x04,
        REG_MODE_1 = 0x05,
        REG_MODE_2 = 0x06,
    };

    // Mode values 1 (Direct) to 4 (Cycle Breathing).
    static std::optional<GalaxGPUv1ModePair> ModePairOf(int value);
    static std::optional<int>                ModeValueOf(GalaxGPUv1ModePair pair);

    GalaxGPUv1Controller(i2c_smbus_interface* bus, uint8_t address, std::string name);

    uint8_t GalaxGPURegisterRead(uint8_t reg) const;
    uint8_t GetLEDRed() const;
    uint8_t GetLEDGreen() const;
    uint8_t GetLEDBlue() const;
    void    SetLEDColors(uint8_t red, uint8_t green, uint8_t blue);
    // Values outside 1-4 write nothing.
    void    SetMode(uint8_t value);

    std::string GetDeviceName() const;
    std::string GetDeviceLocation() const;

private:
    I2CCardChip chip;
};
