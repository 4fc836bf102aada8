#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class i2c_smbus_interface;

// Gigabyte RGB Fusion 2 memory lighting: one controller at 0x67 on the
// chipset SMBus, six LEDs, set by a 32-byte effect block (block write,
// command 0x20) that the controller keeps between calls.
class RGBFusion2DRAMController
{
public:
    static constexpr uint8_t  ADDRESS      = 0x67;
    static constexpr uint32_t LED_COUNT    = 6;
    static constexpr uint8_t  MODE_PER_LED = 0xFF;   // effect value of the per-LED form

    // The bus is not owned. No traffic.
    RGBFusion2DRAMController(i2c_smbus_interface* bus, uint8_t address);

    unsigned int GetLEDCount() const;
    std::string  GetDeviceLocation() const;

    // One effect block: for MODE_PER_LED the one LED, else all six. The speed
    // has no place in the block.
    void SetLEDEffect(unsigned int led, uint8_t mode, uint8_t brightness, uint8_t speed, uint8_t red, uint8_t green,
                      uint8_t blue);

private:
    static constexpr std::size_t BLOCK_SIZE = 32;

    i2c_smbus_interface* bus;
    uint8_t              address;
    bool                 per_led = false;   // the last block went out in the per-LED form
    uint8_t              block[BLOCK_SIZE] = {};
};
