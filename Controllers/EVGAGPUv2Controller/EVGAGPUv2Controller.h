#pragma once

#include "Controllers/Common/I2CCardChip.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>

class i2c_smbus_interface;

// The lighting controller of EVGA RTX 20 cards: one zone behind byte
// registers, every change bracketed by an open and a commit sequence.
class EVGAGPUv2Controller : protected I2CCardChip
{
public:
    // Adapter mode values; the card's own codes differ.
    enum Mode : uint8_t
    {
        MODE_OFF            = 0,
        MODE_STATIC         = 1,
        MODE_SPECTRUM_CYCLE = 2,
        MODE_BREATHING      = 3,
        MODE_FLASHING       = 4,
    };

    EVGAGPUv2Controller(i2c_smbus_interface* bus, uint8_t address, std::string name);

    using I2CCardChip::GetDeviceLocation;
    using I2CCardChip::GetDeviceName;

    // The mode the card runs, as an adapter mode value (0 for anything unknown).
    uint8_t   GetMode() const;
    rgb_color GetColorA() const;
    rgb_color GetColorB() const;
    uint8_t   GetBrightness() const;
    // The card's t1 in tenths, cut to 8 bits.
    uint8_t   GetSpeed() const;

    void SetColor(rgb_color a, rgb_color b, uint8_t brightness) const;
    void SetMode(uint8_t mode, rgb_color a, rgb_color b, uint16_t speed, uint8_t brightness) const;
    void SaveSettings() const;

    // Red, green, blue and brightness at base to base + 3, in that order.
    void SetColorRegisters(uint8_t base, uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness) const;

private:
    void     Open() const;
    void     Commit() const;
    void     WriteWord(uint8_t low_reg, uint16_t value) const;
    uint16_t ReadWord(uint8_t low_reg) const;
    void     SetColorRegisters(uint8_t base, rgb_color color, uint8_t brightness) const;
    rgb_color ReadColor(uint8_t base) const;
};
