#pragma once

// GALAX / KFA2 RTX 40 and RTX 50 cards: colour, effect, synchronisation,
// speed and brightness registers, and a store command.

#include "GalaxGPUColorChip.h"

#include <cstdint>
#include <string>

class i2c_smbus_interface;

class GalaxGPUv2Controller : public GalaxGPUColorChip
{
public:
    enum Register : uint8_t
    {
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
    int GetMode() const;
    int GetSync() const;
    int GetBrightness() const;
    int GetSpeed() const;

    void SetMode(uint8_t effect);
    void SetSync(bool on);
    void SetBrightness(uint8_t value);
    void SetSpeed(uint8_t value);
    void SaveMode();
};
