#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The gaming controller behind a monitor's rear LEDs. Two protocols answer on
// the same USB identity: 9 LEDs in 78-byte feature reports, or up to 24 LEDs
// with hardware effects in 168-byte ones. The monitor id tells which.
class MSIMonitorController : public HidFamilyController
{
public:
    static constexpr std::size_t LEDS_9  = 9;
    static constexpr std::size_t LEDS_72 = 24;

    MSIMonitorController(hid_device* handle, const char* path, std::string name);

    // The id the monitor answers to its id request, 0 without a valid answer.
    uint8_t ReadMonitorId();

    // One feature report, then the pause the controller needs between reports.
    void SendFeatureReport(const uint8_t* data, std::size_t length);

    // Colours past the ninth are dropped.
    void SetLEDs9(uint8_t mode_value, const std::vector<rgb_color>& colors, uint8_t trailing_flag);
    // Colours past the 24th are dropped; with `mirror` they also fill the
    // first colour area.
    void SetMode72(uint8_t mode_value, uint8_t speed, uint8_t brightness, rgb_color color1, rgb_color color2,
                   bool has_colors, bool save, const std::vector<rgb_color>& colors, bool mirror);
};
