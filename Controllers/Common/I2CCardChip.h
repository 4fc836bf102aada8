#pragma once

// What every graphics-card lighting chip on an I2C bus keeps: the bus (not
// owned), its 7-bit address and the card name the registration gave, with the
// location text and the byte-data register access most of them use.

#include "RGBControllerTypes.h"

#include <cstdint>
#include <span>
#include <string>

class i2c_smbus_interface;

class I2CCardChip
{
public:
    I2CCardChip(i2c_smbus_interface* bus, uint8_t address, std::string name);

    std::string GetDeviceName() const;
    // "I2C: " + bus name + ", address 0x%02X".
    std::string GetDeviceLocation() const;

    // SMBus read byte data: the byte, or a negative value on a failed transfer.
    int  ReadRegister(uint8_t reg) const;
    // The low byte of ReadRegister: a failed read gives 0xFF.
    uint8_t ReadRegisterByte(uint8_t reg) const;
    // SMBus write byte data; the chips' callers ignore the result.
    void WriteRegister(uint8_t reg, uint8_t value) const;

    // One raw write message; true when it went out.
    bool WriteRaw(std::span<const uint8_t> message) const;

    // Three colour registers, written red, green, blue in that order.
    void      WriteColor(uint8_t red_reg, uint8_t green_reg, uint8_t blue_reg, rgb_color color) const;
    // Three colour registers, read red, green, blue in that order (ReadRegisterByte each).
    rgb_color ReadColor(uint8_t red_reg, uint8_t green_reg, uint8_t blue_reg) const;

    i2c_smbus_interface* bus;
    uint8_t              address;
    std::string          name;
};
