#pragma once

// EVGA GTX 1070/1080 FTW cards: one lighting zone at 0x49, a colour, a mode
// byte and a save command, each an SMBus byte-data register.

#include "Controllers/Common/I2CCardChip.h"

#include <cstdint>
#include <string>

class i2c_smbus_interface;

class EVGAGPUv1Controller : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

    enum Register : uint8_t
    {
        REG_RED   = 0x09,
        REG_GREEN = 0x0A,
        REG_BLUE  = 0x0B,
        REG_MODE  = 0x0C,
        REG_SAVE  = 0x23,
    };

    enum Mode : uint8_t
    {
        MODE_OFF       = 0,
        MODE_CUSTOM    = 1,
        MODE_RAINBOW   = 2,
        MODE_BREATHING = 5,
    };

    // Written to REG_SAVE: the card stores its current settings.
    static constexpr uint8_t SAVE_COMMAND = 0xE5;

    // No bus traffic.
    EVGAGPUv1Controller(i2c_smbus_interface* bus, uint8_t address, std::string name);

    // A failed read gives 0xFF.
    uint8_t GetRed() const;
    uint8_t GetGreen() const;
    uint8_t GetBlue() const;
    uint8_t GetMode() const;

    void SetColor(uint8_t red, uint8_t green, uint8_t blue);
    void SetMode(uint8_t mode);
    void SaveSettings();
};
