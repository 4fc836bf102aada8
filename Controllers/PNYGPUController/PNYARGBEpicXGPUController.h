#pragma once

// PNY RTX 50 series ARGB Epic-X cards: each command goes to the register of
// one lighting group.

#include "PNYGPUChip.h"

#include <cstdint>
#include <string>

class PNYARGBEpicXGPUController : public PNYGPUChip
{
public:
    // Group registers.
    enum Register : uint8_t
    {
        REG_FRONT     = 0x04,   // front LEDs 0-19 and the logo LEDs 20-23
        REG_ARROW     = 0x02,
        REG_REAR_LOGO = 0x0F,   // only on a card with a rear logo
    };

    static constexpr uint8_t EFFECT_DIRECT = 9;

    PNYARGBEpicXGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name, bool has_rear_logo);

    bool HasRearLogo() const;

    // Effect, brightness, speed, extra, red, green, blue to `reg`.
    int SetZoneMode(uint8_t reg, uint8_t effect, uint8_t speed, uint8_t brightness, uint8_t extra, rgb_color color);
    // One LED's colour: effect, 0xFF, index, 0, red, green, blue to `reg`.
    int SetZoneLED(uint8_t reg, uint8_t index, uint8_t effect, rgb_color color);

private:
    bool has_rear_logo;
};
