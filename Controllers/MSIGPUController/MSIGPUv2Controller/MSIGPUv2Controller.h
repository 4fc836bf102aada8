#pragma once

// MSI cards of the second register map: byte-data registers and 3-byte
// colour blocks (blue, green, red), each transfer followed by a 15 ms pause.
// The first five failed writes of a controller's life are logged.

#include "Controllers/Common/I2CCardChip.h"

#include <cstdint>
#include <string>

class i2c_smbus_interface;

class MSIGPUv2Controller : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

    static constexpr long long PAUSE_MS        = 15;
    static constexpr uint32_t  LOGGED_FAILURES = 5;

    enum : uint8_t
    {
        REG_MODE       = 0x22,
        REG_BLOCK1     = 0x27,
        REG_BLOCK2     = 0x28,
        REG_BLOCK3     = 0x29,
        REG_2E         = 0x2E,   // written 0 before every mode; meaning unknown
        REG_RGB1       = 0x30,   // 0x30-0x32
        REG_BRIGHTNESS = 0x36,
        REG_SPEED      = 0x38,
        REG_SAVE       = 0x3F,
        REG_46         = 0x46,   // set by modes 7 and 8 from their flag and direction; meaning unknown
    };

    MSIGPUv2Controller(i2c_smbus_interface* bus, uint8_t address, std::string name);

    void WriteRegister(uint8_t reg, uint8_t value);
    void WriteBlock(uint8_t reg, const uint8_t* bytes, uint8_t length);

    void SetMode(uint8_t mode);
    void SetRGB1(uint8_t red, uint8_t green, uint8_t blue);
    void SetRGB1Block(uint8_t red, uint8_t green, uint8_t blue);
    void SetRGB2Block(uint8_t red, uint8_t green, uint8_t blue);
    void SetRGB3Block(uint8_t red, uint8_t green, uint8_t blue);
    void Save();

private:
    void SetBlock(uint8_t reg, uint8_t red, uint8_t green, uint8_t blue);
    // Counts a failed result while fewer than five were; true when the caller should log it.
    bool NoteFailure(int result);

    uint32_t write_failures = 0;
};
