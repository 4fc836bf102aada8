#include "RGBController_CreativeSoundBlasterXG6.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t BRIGHTNESS_MAX = 255;
}

RGBController_CreativeSoundBlasterXG6::RGBController_CreativeSoundBlasterXG6(
    CreativeSoundBlasterXG6Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Creative";
    type        = DEVICE_TYPE_HEADSET;
    description = "Creative SoundBlasterX G6 Device";
    location    = controller->GetDeviceLocation();

    mode direct;
    direct.name           = "Direct";
    direct.value          = 0;
    direct.flags          = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS;
    direct.brightness_min = 0;
    direct.brightness_max = BRIGHTNESS_MAX;
    direct.brightness     = BRIGHTNESS_MAX;
    direct.color_mode     = MODE_COLORS_PER_LED;
    modes.push_back(direct);

    SetupFixedZones(*this, {{"Logo", ZONE_TYPE_SINGLE, {{"Logo", 0}}}});
}

RGBController_CreativeSoundBlasterXG6::~RGBController_CreativeSoundBlasterXG6()
{
    Shutdown();
    controller.reset();
}

void RGBController_CreativeSoundBlasterXG6::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(colors.empty() || !m)
    {
        return;
    }
    const rgb_color c = colors[0];
    controller->SetLEDColor(static_cast<uint8_t>(RGBGetRValue(c)), static_cast<uint8_t>(RGBGetGValue(c)),
                            static_cast<uint8_t>(RGBGetBValue(c)), static_cast<uint8_t>(m->brightness & 0xFF));
}
