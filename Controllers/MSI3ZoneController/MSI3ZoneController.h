#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <string>
#include <vector>

// The three-zone keyboard backlight of MSI laptops and one auxiliary light:
// seven region reports, one colour each, make up every update.
class MSI3ZoneController
{
public:
    // Left, middle, right, aux.
    static constexpr std::size_t COLOR_COUNT = 4;

    MSI3ZoneController(hid_device* handle, const char* path);

    std::string GetDeviceLocation() const;
    std::string GetSerialString();

    // Missing colours go out black.
    void SetLEDs(const std::vector<rgb_color>& colors);

private:
    HidReportDevice dev;
};
