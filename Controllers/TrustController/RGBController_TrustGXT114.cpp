#include "RGBController_TrustGXT114.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t SAVE = MODE_FLAG_AUTOMATIC_SAVE | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;

const SpeedModeSpec MODES[] = {
    {{"Static", 0x28, SAVE | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_MODE_SPECIFIC}, {}},
    {{"Breathing", 0x22, SAVE | MODE_FLAG_HAS_SPEED, MODE_COLORS_MODE_SPECIFIC}, {18, 98, 18}},
    {{"Blink", 0x42, SAVE | MODE_FLAG_HAS_SPEED, MODE_COLORS_MODE_SPECIFIC}, {18, 98, 18}},
};
const ModeRange BRIGHTNESS = {18, 162, 162};
}

RGBController_TrustGXT114::RGBController_TrustGXT114(TrustGXT114Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Trust";
    type        = DEVICE_TYPE_MOUSE;
    description = "Trust GXT 114 Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, BRIGHTNESS);
    SetupFixedZones(*this, {{"Mouse", ZONE_TYPE_LINEAR, {{"LED 0", 0}}}});
}

RGBController_TrustGXT114::~RGBController_TrustGXT114()
{
    Shutdown();
    controller.reset();
}

void RGBController_TrustGXT114::DeviceUpdateLEDs()
{
    DeviceUpdateMode();
}

// The mouse shows the mode's own colour; the LED colour is not sent.
void RGBController_TrustGXT114::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    controller->SetMode(ModeColorOrBlack(*m, 0), static_cast<uint8_t>(m->brightness), static_cast<uint8_t>(m->speed),
                        static_cast<uint8_t>(m->value));
}
