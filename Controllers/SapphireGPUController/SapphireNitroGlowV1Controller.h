#pragma once

// Sapphire Nitro Glow, first register generation (RX 470 to 590 and Vega):
// effect, brightness and colour registers, SMBus byte data.

#include "Controllers/Common/I2CCardChip.h"

#include <cstdint>
#include <string>

class i2c_smbus_interface;

class SapphireNitroGlowV1Controller
{
public:
    enum Register : uint8_t
    {
        REG_MODE       = 0x00,
        REG_BRIGHTNESS = 0x01,
        REG_RED        = 0x03,
        REG_GREEN      = 0x04,
        REG_BLUE       = 0x05,
    };

    SapphireNitroGlowV1Controller(i2c_smbus_interface* bus, uint8_t address, std::string name);

    // Reads give the byte, or a negative value on a failed transfer.
    int GetMode() const;
    int GetBrightness() const;
    int GetRed() const;
    int GetGreen() const;
    int GetBlue() const;

    void SetMode(uint8_t value);
    void SetBrightness(uint8_t value);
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
