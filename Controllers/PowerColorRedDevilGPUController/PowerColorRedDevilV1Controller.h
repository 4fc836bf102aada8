#pragma once

// First Red Devil generation: 13 LED registers from 0x02, 32 ms after every
// transfer. Cards after the RX 5700 can follow the motherboard's lighting.

#include "PowerColorRedDevilChip.h"

class PowerColorRedDevilV1Controller : public PowerColorRedDevilChip
{
public:
    static constexpr long long PAUSE_MS      = 32;
    static constexpr uint8_t   REG_VERSION   = 0x90;
    static constexpr Bytes3    VERSION       = {0x01, 0x05, 0x00};
    static constexpr uint8_t   LED_COUNT     = 13;
    static constexpr uint16_t  LAST_NO_SYNC_DEVICE = 0x731F;

    PowerColorRedDevilV1Controller(i2c_smbus_interface* bus, uint8_t address, std::string name);

    bool has_sync = false;

    // LED 0's colour.
    rgb_color          GetLEDColor() const;
    RedDevilModeConfig GetMode() const;
    rgb_color          GetModeColor() const;

    void SetLEDColor(uint32_t led, rgb_color color) const;
    void SetLEDColorAll(rgb_color color) const;
    void SetMode(const RedDevilModeConfig& config) const;
    void SetModeColor(rgb_color color) const;
};
