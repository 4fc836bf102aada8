#pragma once

// GALAX / KFA2 RTX 20 and RTX 30 cards: colour and effect registers read and
// written with SMBus byte data.

#include "GalaxGPUColorChip.h"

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

class GalaxGPUv1Controller : public GalaxGPUColorChip
{
public:
    enum Register : uint8_t
    {
        REG_MODE_1 = 0x05,
        REG_MODE_2 = 0x06,
    };

    // The mode value 1 (Direct) to 4 (Cycle Breathing) of an effect pair.
    static std::optional<int> ModeValueOf(GalaxGPUv1ModePair pair);

    GalaxGPUv1Controller(i2c_smbus_interface* bus, uint8_t address, std::string name);

    uint8_t GalaxGPURegisterRead(uint8_t reg) const;
    // Values outside 1-4 write nothing.
    void    SetMode(uint8_t value);
};
