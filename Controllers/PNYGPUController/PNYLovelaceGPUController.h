#pragma once

// PNY RTX 40 series XLR8 VERTO and UPRISING cards: every command goes to
// register 0x02 and selects one effect. Speeds go out inverted, modulo 256.

#include "PNYGPUChip.h"

#include <cstdint>
#include <string>

class PNYLovelaceGPUController : public PNYGPUChip
{
public:
    static constexpr uint8_t REG_COMMAND = 0x02;

    // Mode codes, the first command byte.
    enum Mode : uint8_t
    {
        MODE_OFF    = 0,
        MODE_BREATH = 2,
        MODE_CYCLE  = 3,
        MODE_WAVE   = 4,
        MODE_FLASH  = 5,
        MODE_DIRECT = 6,
    };

    // The byte sent is the maximum minus the speed.
    static constexpr uint8_t BREATH_SPEED_MAX = 0x19;
    static constexpr uint8_t CYCLE_SPEED_MAX  = 0xB2;
    static constexpr uint8_t WAVE_SPEED_MAX   = 0xBF;
    static constexpr uint8_t FLASH_SPEED_MAX  = 0x4D;

    PNYLovelaceGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name);

    int TurnOff();
    int SetBreath(uint8_t speed, uint8_t red, uint8_t green, uint8_t blue);
    int SetCycle(uint8_t speed, uint8_t brightness);
    int SetWave(uint8_t speed, uint8_t brightness);
    int SetFlash(uint8_t speed, uint8_t brightness, uint8_t red, uint8_t green, uint8_t blue);
    int SetDirect(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue);
};
