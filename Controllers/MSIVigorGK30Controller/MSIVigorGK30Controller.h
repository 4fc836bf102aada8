#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// A keyboard lit as six LEDs, each taking one of seven colour codes. The
// whole lighting state goes out in one 8-byte feature report.
class MSIVigorGK30Controller : public HidFamilyController
{
public:
    static constexpr std::size_t LED_COUNT = 6;

    MSIVigorGK30Controller(hid_device* handle, const char* path, std::string name);

    // The code of the colour made of the channels equal to the largest one.
    static uint8_t GetColorCode(rgb_color color);

    void SetMode(const std::vector<rgb_color>& colors, uint8_t brightness, uint8_t speed, uint8_t mode_value,
                 uint32_t mode_flags, uint32_t color_mode, uint8_t direction);
};
