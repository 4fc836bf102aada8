#pragma once

#include <cstdint>
#include <string>

class i2c_smbus_interface;

// The one-colour lighting controller of the first Corsair Vengeance RGB DDR4
// modules, at the module's SPD address + 0x08 or - 0x38.
class CorsairVengeanceController
{
public:
    enum Register : uint8_t
    {
        REG_IDENT_FIRST = 0xA0,   // 0xA0-0xAF all read IDENT_VALUE
        REG_IDENT_LAST  = 0xAF,
        REG_COLOR_START = 0xA4,   // 0 before a colour
        REG_COLOR_END   = 0xA6,   // 0 after a colour and at a mode update
        REG_RED         = 0xB0,
        REG_GREEN       = 0xB1,
        REG_BLUE        = 0xB2,
    };

    static constexpr uint8_t  IDENT_VALUE = 0xBA;
    static constexpr uint32_t LED_COUNT   = 1;

    // The bus is not owned. No traffic.
    CorsairVengeanceController(i2c_smbus_interface* bus, uint8_t address);

    std::string GetDeviceName() const;
    std::string GetDeviceLocation() const;
    uint32_t    GetLEDCount() const;

    void SetLEDColor(uint8_t red, uint8_t green, uint8_t blue);
    // The module has one register for a mode change whatever the mode:
    // "Fade" and "Pulse" send what "Static" sends.
    void SetMode(uint8_t mode);

private:
    i2c_smbus_interface* bus;
    uint8_t              address;
};
