#pragma once

#include <cstdint>
#include <string>

class i2c_smbus_interface;

// HyperX Fury RGB and Predator RGB DDR4: one lighting controller per bus, at
// 0x27, drives the LEDs of every HyperX module on it. Slots i and i + 4 form
// pair i; each populated pair has five LEDs. Everything is byte-data writes.
class HyperXDRAMController
{
public:
    static constexpr uint8_t  ADDRESS       = 0x27;
    static constexpr uint32_t LEDS_PER_PAIR = 5;
    static constexpr int      PAIR_COUNT    = 4;

    // The bus is not owned. No traffic.
    HyperXDRAMController(i2c_smbus_interface* bus, uint8_t address, uint8_t slot_mask, std::string name);

    std::string  GetDeviceName() const;
    std::string  GetDeviceLocation() const;
    unsigned int GetLEDCount() const;
    // Populated slot pairs.
    unsigned int GetSlotCount() const;
    // The last mode sent; 0 ("Direct") until the first.
    unsigned int GetMode() const;

    // Closes an update: the controller shows what was written since it opened.
    void SendApply();
    // One colour for every LED, applied.
    void SetColor(uint8_t red, uint8_t green, uint8_t blue);
    // One LED in the device's LED order; not applied.
    void SetLEDColor(unsigned int led, uint8_t red, uint8_t green, uint8_t blue);
    void SetMode(uint8_t mode, bool random, uint16_t speed);

private:
    bool PairPopulated(int pair) const;
    void Write(uint8_t reg, uint8_t value);

    i2c_smbus_interface* bus;
    uint8_t              address;
    uint8_t              slot_mask;
    std::string          name;
    unsigned int         led_count = 0;
    unsigned int         mode      = 0;
    uint16_t             speed     = 0;
};
