#pragma once

#include <cstdint>
#include <string>

class i2c_smbus_interface;

// Gigabyte "RGB Fusion 1.0" board lighting at 0x28 on the chipset SMBus: two
// channels (board, RGB header), byte registers in two pages chosen through
// register 0xF0. Page 1 holds the colours, page 0 the modes and timings.
class RGBFusionController
{
public:
    static constexpr uint8_t  ADDRESS       = 0x28;
    static constexpr uint8_t  REG_ID        = 0xF2;   // read without a page selected
    static constexpr uint8_t  ID_VALUE      = 0xC4;
    static constexpr uint32_t CHANNEL_COUNT = 2;

    // The bus is not owned. Selects page 0 and writes its start-up register.
    RGBFusionController(i2c_smbus_interface* bus, uint8_t address);

    std::string  GetDeviceName() const;
    std::string  GetDeviceLocation() const;
    unsigned int GetLEDCount() const;

    // Channel 0's mode register (mode value + 0x10 while running), or -1.
    int  GetMode();
    // One channel's colour, then its mode register raised by 0x10 to take it
    // up. Other channels send nothing.
    void SetLEDColor(unsigned int channel, uint8_t red, uint8_t green, uint8_t blue);
    // Both channels get the mode and the timing words of the speed (0-2;
    // higher speeds take the fastest entry).
    void SetMode(uint8_t mode, uint8_t speed);

private:
    i2c_smbus_interface* bus;
    uint8_t              address;
};
