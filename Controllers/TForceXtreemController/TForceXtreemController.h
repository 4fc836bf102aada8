#pragma once

#include "RGBControllerTypes.h"

#include <cstdint>
#include <span>
#include <string>

class i2c_smbus_interface;

// T-Force Xtreem DDR4 lighting: an ENE-style chip with its own register block,
// reached over SMBus by a 16-bit register select (command 0x00, high byte
// first) and byte or block data (commands 0x01, 0x03, 0x81). The module's
// 15 LEDs are wired in a zigzag, and the direction bit runs the other way
// round from the device model's.
class TForceXtreemController
{
public:
    static constexpr uint32_t LED_COUNT = 15;

    enum Register : uint16_t
    {
        REG_DIRECT        = 0xE020,   // 1: direct colours shown, 0: the effect runs
        REG_MODE          = 0xE021,
        REG_SPEED         = 0xE022,
        REG_DIRECTION     = 0xE023,   // 1 Left, 0 Right
        REG_APPLY         = 0xE02F,   // 1 applies what was just written
        REG_SLOT          = 0xE0F8,   // remap at the start-up address: slot index
        REG_SLOT_ADDRESS  = 0xE0F9,   // and its new address shifted left by one
        REG_COLORS_DIRECT = 0xE100,   // red, blue, green per chip position
        REG_COLORS_EFFECT = 0xE300,
    };

    // The bus is not owned. No traffic.
    TForceXtreemController(i2c_smbus_interface* bus, uint8_t address);

    // The bus's name and ", address 0xNN"; this family writes no "I2C: " prefix.
    std::string GetDeviceLocation() const;

    // Chip position of the device model's LED n: positions 0-7 hold LEDs 0, 2,
    // ..., 14 and positions 8-14 hold LEDs 13, 11, ..., 1.
    static uint8_t ChipPosition(uint32_t led);

    uint8_t TForceRegisterRead(uint16_t reg);
    void    TForceRegisterWrite(uint16_t reg, uint8_t value);

    // Colour bytes of LED n (0 for an LED the module does not have).
    uint8_t GetLEDRed(uint32_t led);
    uint8_t GetLEDGreen(uint32_t led);
    uint8_t GetLEDBlue(uint32_t led);
    uint8_t GetLEDRedEffect(uint32_t led);
    uint8_t GetLEDGreenEffect(uint32_t led);
    uint8_t GetLEDBlueEffect(uint32_t led);

    void SetLEDColorDirect(uint32_t led, uint8_t red, uint8_t green, uint8_t blue);
    void SetLEDColorEffect(uint32_t led, uint8_t red, uint8_t green, uint8_t blue);
    // All 15 LEDs, one position per write; LEDs missing from `colors` go out black.
    void SetAllColorsDirect(std::span<const rgb_color> colors);
    void SetAllColorsEffect(std::span<const rgb_color> colors);

    void SetDirect(uint8_t direct);
    void SetMode(uint8_t mode, uint8_t speed, uint8_t direction);

private:
    // Offsets of the colour bytes within a position.
    enum ColorByte : uint8_t
    {
        BYTE_RED   = 0,
        BYTE_BLUE  = 1,
        BYTE_GREEN = 2,
    };

    void    SelectRegister(uint16_t reg);
    uint8_t ReadColorByte(uint16_t base, uint32_t led, ColorByte which);
    void    WriteColor(uint16_t base, uint32_t led, uint8_t red, uint8_t green, uint8_t blue);
    void    WriteAllColors(uint16_t base, std::span<const rgb_color> colors);

    i2c_smbus_interface* bus;
    uint8_t              address;
};
