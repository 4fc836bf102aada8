#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBController.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

// A desktop case with seven one-LED zones, each set by 58-byte output
// reports built from its stored mode, speed and brightness.
class HPOmen30LController
{
public:
    static constexpr std::size_t ZONE_COUNT   = 7;
    static constexpr uint8_t     MODE_STATIC  = 1;
    static constexpr uint8_t     MODE_DIRECT  = 4;
    static constexpr uint8_t     MODE_OFF     = 5;

    HPOmen30LController(hid_device* handle, const char* path);

    std::string GetLocation() const { return dev.Location(); }

    // Stores the low byte of each value for the zone; sends nothing.
    void SetZoneMode(std::size_t zone, uint32_t mode, uint32_t speed, uint32_t brightness);
    void SetZoneColors(std::size_t zone, std::span<const rgb_color> colors);

private:
    struct ZoneState
    {
        uint8_t id;
        uint8_t mode;
        uint8_t speed;
        uint8_t brightness;
    };

    char                                 device_name[32] = {};
    HidReportDevice                      dev;
    std::array<ZoneState, ZONE_COUNT>    zone_state{};
};
