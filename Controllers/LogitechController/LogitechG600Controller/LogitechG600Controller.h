#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>

// The G600 mouse's side lights: colour, effect and speed in one feature report.
class LogitechG600Controller : public HidFamilyController
{
public:
    enum Effect : uint8_t
    {
        EFFECT_STATIC    = 0,
        EFFECT_BREATHING = 1,
        EFFECT_CYCLE     = 2,
    };

    LogitechG600Controller(hid_device* handle, const char* path, std::string name);

    void SetMode(uint8_t effect, uint8_t speed, rgb_color color);
};
