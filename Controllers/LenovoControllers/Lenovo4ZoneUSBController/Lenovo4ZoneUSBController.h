#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::size_t LENOVO_4ZONE_ZONES = 4;

// What the four-zone keyboard is told in one report, in wire order.
struct Lenovo4ZoneLightingState
{
    enum Effect : uint8_t
    {
        EFFECT_STATIC   = 0x01,
        EFFECT_BREATH   = 0x03,
        EFFECT_WAVE     = 0x04,
        EFFECT_SPECTRUM = 0x06,
    };

    uint8_t report_id  = 0xCC;
    uint8_t fixed      = 0x16;    // always this value; its meaning is unknown
    uint8_t effect     = EFFECT_STATIC;
    uint8_t speed      = 0x01;    // 1 to 4
    uint8_t brightness = 0x01;    // 1 or 2
    // Red, green, blue of each zone, the left side of the keyboard first.
    uint8_t zone_colors[LENOVO_4ZONE_ZONES * 3] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t wave_left  = 0x00;
    uint8_t wave_right = 0x00;
};

// Keyboard of Ideapad and Lenovo 5 laptops lit in four zones side by side:
// one 33-byte feature report 0xCC carries the whole lighting state. Nothing
// is read back.
class Lenovo4ZoneUSBController : public HidFamilyController
{
public:
    Lenovo4ZoneUSBController(hid_device* handle, std::string name);

    void SetLightingState(const Lenovo4ZoneLightingState& state);
};
