#pragma once

#include <cstdint>
#include <string>

class i2c_smbus_interface;

// Patriot Viper Steel RGB DDR4: one controller at 0x77 for all Steel modules
// of the bus. Per-LED colours only, each as two byte-data writes: (0x17 + LED,
// red) then (green, blue).
class PatriotViperSteelController
{
public:
    static constexpr uint32_t LED_COUNT = 5;

    // The bus is not owned. No traffic.
    PatriotViperSteelController(i2c_smbus_interface* bus, uint8_t address);

    std::string GetDeviceName() const;
    std::string GetDeviceLocation() const;

    // One LED, 0-4.
    void SetLEDColor(uint32_t led, uint8_t red, uint8_t green, uint8_t blue);

private:
    i2c_smbus_interface* bus;
    uint8_t              address;
};
