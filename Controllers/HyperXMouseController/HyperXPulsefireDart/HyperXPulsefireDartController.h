#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

// The Dart runs its own effects: one output report per LED carries the effect,
// the colour, the brightness and the speed.
class HyperXPulsefireDartController : public HidFamilyController
{
public:
    enum LedCode : uint8_t
    {
        LED_LOGO   = 0x00,
        LED_SCROLL = 0x10,
        LED_BOTH   = 0x20,
    };

    HyperXPulsefireDartController(hid_device* handle, const char* path, std::string name);

    void SendUpdate(rgb_color color, uint32_t led_code, uint32_t mode_value, uint32_t brightness, uint32_t speed);
    void Save();
};
