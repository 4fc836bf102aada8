#pragma once

// Sapphire Nitro Glow, third register generation (RX 5500 and later):
// external-control flag, effect, per-effect speeds and colour, SMBus byte data.

#include "Controllers/Common/I2CCardChip.h"

#include <cstdint>
#include <string>

class i2c_smbus_interface;

class SapphireNitroGlowV3Controller
{
public:
    enum Register : uint8_t
    {
        REG_EXTERNAL_CONTROL = 0x0F,
        REG_MODE             = 0x10,
        REG_RUNWAY_SPEED     = 0x11,
        REG_SPECTRUM_SPEED   = 0x13,
        REG_RAINBOW_SPEED    = 0x15,
        REG_SERIAL_SPEED     = 0x16,
        REG_RED              = 0x1A,
        REG_GREEN            = 0x1B,
        REG_BLUE             = 0x1C,
    };

    SapphireNitroGlowV3Controller(i2c_smbus_interface* bus, uint8_t address, std::string name);

    // Reads give the byte, or a negative value on a failed transfer.
    int GetExternalControl() const;
    int GetMode() const;
    int GetRunwaySpeed() const;
    int GetSpectrumCycleSpeed() const;
    int GetRainbowWaveSpeed() const;
    int GetSerialSpeed() const;
    int GetRed() const;
    int GetGreen() const;
    int GetBlue() const;

    void SetExternalControl(bool on);
    void SetMode(uint8_t value);
    void SetRunwaySpeed(uint8_t value);
    void SetSpectrumCycleSpeed(uint8_t value);
    void SetRainbowWaveSpeed(uint8_t value);
    void SetSerialSpeed(uint8_t value);
    void SetRed(uint8_t value);
    void SetGreen(uint8_t value);
    void SetBlue(uint8_t value);
    // Red, green, blue, in that order.
    void SetColor(uint8_t red, uint8_t green, uint8_t blue);

    std::string GetDeviceName() const;
    std::string GetDeviceLocation() const;

private:
    I2CCardChip chip;
};
