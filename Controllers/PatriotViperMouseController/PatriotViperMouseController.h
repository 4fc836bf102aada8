#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <string>
#include <vector>

constexpr std::size_t PATRIOT_VIPER_MOUSE_LED_COUNT = 7;

// A mouse with seven LEDs, each set by one 64-byte feature report that ends
// in a check byte. Nothing is read back.
class PatriotViperMouseController : public HidFamilyController
{
public:
    // Sends the start-up report.
    PatriotViperMouseController(hid_device* handle, const char* path, std::string name);

    // One report per LED 0 to 6, in order, from the first seven colours
    // (fewer colours: only the LEDs they cover).
    void SetColors(std::vector<rgb_color> colors);
};
