#pragma once

#include "Controllers/ASRockSMBusController/ASRockSMBusChip.h"

#include <array>
#include <cstdint>

class i2c_smbus_interface;

// First-generation board controller (firmware major 2): six fixed zones, one
// colour and one effect each, selected through 0x31.
class ASRockPolychromeV1SMBusController : public ASRockSMBusChip
{
public:
    static constexpr uint8_t MODE_ARGB_HEADER_CONFIG = 0x35;
    static constexpr uint8_t COLOR_ORDER_GRB         = 1;

    // Reads the zone sizes.
    ASRockPolychromeV1SMBusController(i2c_smbus_interface* bus, uint8_t address);

    uint8_t ZoneLEDCount(uint8_t zone) const;

    uint8_t  ReadARGBColorOrder();
    void     SetARGBColorOrder(uint8_t order);
    // Writes the header's LED count and reads the configuration back; false
    // when the readback is short or differs.
    bool     SetARGBHeaderSize(uint8_t count);
    // Reads each fitted zone's mode, colour and speed into the cache.
    void     ReadModes();
    uint32_t GetZoneColor(uint8_t zone);
    // The zone's cached mode code (0 for a zone that is not fitted).
    uint8_t  ZoneMode(uint8_t zone) const;
    void     SetColorsAndSpeed(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue);
    void     SetMode(uint8_t zone, uint8_t mode, uint8_t speed);

private:
    struct ZoneState
    {
        // Until the chip is read or a mode is set a zone counts as off, so an
        // early LED update writes nothing.
        uint8_t  mode  = MODE_OFF;
        uint8_t  speed = 0;
        uint32_t color = 0;
    };

    void ReadLEDConfiguration();
    bool SelectAndConfirm(uint8_t zone);
    void ReadZoneMode(uint8_t zone);

    ZoneCounts                          zone_led_counts{};
    std::array<ZoneState, ZONE_COUNT>   zones{};
};
