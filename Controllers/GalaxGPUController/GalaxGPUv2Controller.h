#pragma once

// GALAX / KFA2 RTX 40 and RTX 50 cards: colour, effect, synchronisation,
// speed and brightness registers, and a store command.

#include "Controllers/Common/I2CCardChip.h"

#include <cstdint>
#include <string>

class i2c_smbus_interface;

class GalaxGPUv2Controller
{
public:
    enum Register : uint8_t
    {
        REG_RED        = 0x02,
        REG_GREEN      = 0x03,
        REG_BLUE       = 0x04,
        REG_SPEED      = 0x21,
        REG_SPEED_2    = 0x22,   // takes the same value; 0x21 is the one read back
        REG_SYNC       = 0x27,
        REG_BRIGHTNESS = 0x2D,
        REG_MODE       = 0x30,
        REG_SAVE       = 0x40,
    };

    // Effect codes of REG_MODE.
    enum Effect : uint8_t
    {
        EFFECT_STATIC    = 0x01,
        EFFECT_BREATHING = 0x02,
        EFFECT_RAINBOW   = 0x16,
        EFFECT_OFF       = 0x19,
    };

    static constexpr uint8_t SAVE_COMMAND = 0x5A;

    GalaxGPUv2Controller(i2c_smbus_interface* bus, uint8_t address, std::string name);

    // Reads give the byte, or a negative value on a failed transfer.
    int GetLEDRed() const;
    int GetLEDGreen() const;
    int GetLEDBlue() const;
    int GetMode() const;
    int GetSync() const;
    int GetBrightness() const;
    int GetSpeed() const;

    void SetLEDColors(uint8_t red, uint8_t green, uint8_t blue);
    void SetMode(uint8_t effect);
    void SetSync(bool on);
    void SetBrightness(uint8_t value);
    void SetSpeed(uint8_t value);
    void SaveMode();

    std::string GetDeviceName() const;
    std::string GetDeviceLocation() const;

private:
    I2CCardChip chip;
};
