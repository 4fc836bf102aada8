#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>

// The ESA chassis lighting of the Dell XPS 730x: one 4-byte output report per
// case area, report id 0x42 + area, then a level per colour where 0 is full
// brightness and 15 is off.
class NvidiaESAController : public HidFamilyController
{
public:
    NvidiaESAController(hid_device* handle, const char* path, std::string name);

    // The write's result: true when the whole report went out.
    bool SetZoneColor(uint8_t zone, rgb_color color);

    // The level a colour component is sent as.
    static uint8_t Level(uint8_t component);
};
