#include "RGBController_TrustGXT180.h"

#include "RGBControllerHelpers.h"

namespace
{
const ModeSpec MODES[] = {
    {"Static", 1, MODE_FLAG_AUTOMATIC_SAVE | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS,
     MODE_COLORS_PER_LED, 0, 0, 0, 0},
    {"Breathing", 2,
     MODE_FLAG_AUTOMATIC_SAVE | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_SPEED,
     MODE_COLORS_PER_LED, 0, 0, 0, 0},
    {"ColorShift", 3,
     MODE_FLAG_AUTOMATIC_SAVE | MODE_FLAG_HAS_RANDOM_COLOR | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_SPEED,
     MODE_COLORS_RANDOM, 0, 0, 0, 0},
    {"Off", 4, MODE_FLAG_AUTOMATIC_SAVE, MODE_COLORS_NONE, 0, 0, 0, 0},
};
// Speed runs from 10 (slowest) down to 0.
const ModeRanges RANGES = {{10, 0, 10}, {0, 5, 5}};
}

RGBController_TrustGXT180::RGBController_TrustGXT180(TrustGXT180Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Trust";
    type        = DEVICE_TYPE_MOUSE;
    description = "Trust GXT 180 Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);
    SetupFixedZones(*this, {{"Mouse", ZONE_TYPE_LINEAR, {{"LED 1", 0}}}});
}

RGBController_TrustGXT180::~RGBController_TrustGXT180()
{
    Shutdown();
    controller.reset();
}

void RGBController_TrustGXT180::DeviceUpdateLEDs()
{
    DeviceUpdateMode();
}

void RGBController_TrustGXT180::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    controller->SetMode(colors.empty() ? 0 : colors[0], static_cast<uint8_t>(m->brightness),
                        static_cast<uint8_t>(m->speed), static_cast<uint8_t>(m->value));
}
