#pragma once

// Second Red Devil generation: 24 LED registers from 0x10, 50 ms after every
// transfer.

#include "PowerColorRedDevilChip.h"

class PowerColorRedDevilV2Controller : public PowerColorRedDevilChip
{
public:
    static constexpr long long PAUSE_MS    = 50;
    static constexpr uint8_t   REG_VERSION = 0x82;
    static constexpr Bytes3    VERSIONS[]  = {{0x01, 0x05, 0x00}, {0x01, 0x32, 0x00}};
    static constexpr uint8_t   LED_COUNT   = 24;

    PowerColorRedDevilV2Controller(i2c_smbus_interface* bus, uint8_t address, std::string name);

    // LED `led`'s colour; any LED beyond the last reads LED 0.
    rgb_color          GetLEDColor(uint32_t led) const;
    RedDevilModeConfig GetMode() const;
    // True when the card follows the motherboard.
    bool               GetSync() const;

    void SetLEDColor(uint32_t led, rgb_color color) const;
    void SetLEDColorAll(rgb_color color) const;
    void SetMode(const RedDevilModeConfig& config) const;
};
