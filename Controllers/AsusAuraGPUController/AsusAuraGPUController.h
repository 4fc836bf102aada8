#pragma once

#include "Controllers/Common/I2CCardChip.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>

class i2c_smbus_interface;

// The lighting chip of ASUS Aura cards: one LED behind single byte registers.
class AuraGPUController : protected I2CCardChip
{
public:
    enum Register : uint8_t
    {
        REG_RED           = 0x04,
        REG_GREEN         = 0x05,
        REG_BLUE          = 0x06,
        REG_MODE          = 0x07,
        REG_SAVE          = 0x0E,   // 1 stores the current settings in the card
        REG_IDENTIFY_HIGH = 0x20,
        REG_IDENTIFY_LOW  = 0x21,
    };

    // Effect codes of REG_MODE.
    enum Mode : uint8_t
    {
        MODE_STATIC         = 1,
        MODE_BREATHING      = 2,
        MODE_FLASHING       = 3,
        MODE_SPECTRUM_CYCLE = 4,
    };

    // What the two identification registers read on an Aura chip.
    static constexpr uint16_t IDENTIFICATION = 0x1589;

    AuraGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name);

    using I2CCardChip::GetDeviceName;
    using I2CCardChip::ReadColor;
    // The bus name, then ", address 0x%02X": no transport prefix on these cards.
    std::string GetDeviceLocation() const;

    // A failed read gives 0xFF.
    uint8_t AuraGPURegisterRead(uint8_t reg) const;
    uint8_t GetLEDRed() const;
    uint8_t GetLEDGreen() const;
    uint8_t GetLEDBlue() const;

    void SetLEDColors(uint8_t red, uint8_t green, uint8_t blue) const;
    void SetMode(uint8_t mode) const;
    void SaveMode() const;
};
