#include "RGBController_HoltekA070.h"

#include "RGBControllerHelpers.h"

namespace
{
// The mode byte on the wire is the mode's speed: 1 for steady, 2 to 4 for breathing.
constexpr uint32_t STATIC_MODE_BYTE = 1;

const ModeSpec MODES[] = {
    {"Static", 0, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Breathing", 0, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
};
const ModeRanges RANGES = {.speed = {2, 4, 3}};
}

RGBController_HoltekA070::RGBController_HoltekA070(HoltekA070Controller* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Holtek";
    type        = DEVICE_TYPE_MOUSE;
    description = "Holtek USB Gaming Mouse Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);
    modes[0].speed = STATIC_MODE_BYTE;

    SetupFixedZones(*this, {{"Mouse", ZONE_TYPE_SINGLE, {{"Mouse", 0}}}});
}

RGBController_HoltekA070::~RGBController_HoltekA070()
{
    Shutdown();
    controller.reset();
}

void RGBController_HoltekA070::DeviceUpdateLEDs()
{
    if(colors.empty())
    {
        return;
    }
    controller->SendCustomColor(static_cast<uint8_t>(RGBGetRValue(colors[0])), static_cast<uint8_t>(RGBGetGValue(colors[0])),
                                static_cast<uint8_t>(RGBGetBValue(colors[0])));
}

void RGBController_HoltekA070::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_HoltekA070::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_HoltekA070::DeviceUpdateMode()
{
    if(const mode* m = ActiveModeOf(*this))
    {
        controller->SendMode(static_cast<uint8_t>(m->speed));
    }
}
