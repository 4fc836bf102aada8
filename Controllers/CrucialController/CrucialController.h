#pragma once

#include "Controllers/ENESMBusController/ENESMBusInterface_i2c_smbus.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class i2c_smbus_interface;

// Crucial Ballistix lighting: 16-bit registers behind an SMBus address,
// reached by a register select (word write to 0x00, high byte first) and
// byte reads, byte writes or block writes. Eight LEDs in a row.
class CrucialController
{
public:
    enum Register : uint16_t
    {
        REG_VERSION      = 0x1000,   // 16 bytes of text
        REG_MAKER_1      = 0x1025,   // maker text, first place looked at
        REG_MAKER_2      = 0x1030,   // and second
        REG_MODE         = 0x820F,
        REG_LED_SELECT   = 0x82E9,   // bit i picks LED i for an effect colour
        REG_EFFECT_PAD   = 0x82EA,   // 0x82EA-0x82EC written 0 before a colour
        REG_EFFECT_RED   = 0x82ED,
        REG_EFFECT_GREEN = 0x82EE,   // also the slot of a remap
        REG_EFFECT_BLUE  = 0x82EF,   // also the new address of a remap, shifted left by one
        REG_ACTION       = 0x82F0,
        REG_DIRECT_RED   = 0x8300,
        REG_DIRECT_GREEN = 0x8340,
        REG_DIRECT_BLUE  = 0x8380,
    };

    enum Action : uint8_t
    {
        ACTION_EFFECT_COLOR = 0x01,
        ACTION_MODE         = 0x84,
        ACTION_REMAP        = 0xF0,
    };

    static constexpr uint32_t LED_COUNT     = 8;
    static constexpr size_t   VERSION_BYTES = 16;
    static constexpr uint8_t  STATIC_MODE   = 0xCF;

    // Reads the version text: construction talks to the module.
    CrucialController(i2c_smbus_interface* bus, uint8_t address);

    std::string GetDeviceVersion() const;
    std::string GetDeviceLocation() const;

    // Colours 0-7; LEDs missing from `colors` go out black.
    void SetAllColorsDirect(std::span<const rgb_color> colors);
    void SetAllColorsEffect(std::span<const rgb_color> colors);
    void SetMode(uint8_t mode);

private:
    uint8_t RegisterRead(uint16_t reg);
    void    RegisterWrite(uint16_t reg, uint8_t value);
    void    SendDirectColors(std::span<const rgb_color> colors);

    char                        version[VERSION_BYTES] = {};
    i2c_smbus_interface*        bus;
    ENESMBusInterface_i2c_smbus transport;
    uint8_t                     address;
};
