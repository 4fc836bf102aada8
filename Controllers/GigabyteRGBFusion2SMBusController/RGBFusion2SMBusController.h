#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class i2c_smbus_interface;

// Gigabyte RGB Fusion 2 board lighting at 0x68 on the chipset SMBus: ten LED
// channels, each set by a 16-byte effect record. Records go out in pairs (one
// 32-byte block write per pair) and take effect with the apply word.
class RGBFusion2SMBusController
{
public:
    static constexpr uint8_t  ADDRESS      = 0x68;
    static constexpr uint32_t LED_COUNT    = 10;
    static constexpr size_t   RECORD_BYTES = 16;

    // The bus is not owned. No traffic.
    RGBFusion2SMBusController(i2c_smbus_interface* bus, uint8_t address, std::string name);

    std::string  GetDeviceName() const;
    std::string  GetDeviceLocation() const;
    unsigned int GetLEDCount() const;

    // Rewrites the bytes of record `led` the mode sets (the others keep what
    // an earlier call left) and sends the pair that holds it. The bus result;
    // -1 with nothing sent for an LED beyond the ten.
    int SetLEDEffect(unsigned int led, uint32_t mode, uint32_t brightness, uint32_t speed, uint8_t red,
                     uint8_t green, uint8_t blue);
    void Apply();

private:
    i2c_smbus_interface*                             bus;
    uint8_t                                          address;
    std::string                                      name;
    // Record n at n * RECORD_BYTES; kept for the controller's life.
    std::array<uint8_t, LED_COUNT * RECORD_BYTES> effects = {};
};
