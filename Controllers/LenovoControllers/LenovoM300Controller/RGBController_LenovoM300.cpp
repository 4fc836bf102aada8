#include "RGBController_LenovoM300.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t FLAGS_COLOR = 0x250;
constexpr uint32_t FLAGS_PLAIN = 0x200;

constexpr ModeRanges RANGES{.brightness = {.min = 1, .max = 100, .value = 100}};

// Colour entries the colour-count setter cannot change (0 to 0); the report
// sends black for any a mode arriving from elsewhere lacks.
const ModeSpec MODES[] = {
    {"Static", 3, FLAGS_COLOR, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 1, 0},
    {"Off", 0, FLAGS_PLAIN, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 0, 0, 0},
    {"Breathing", 2, FLAGS_COLOR, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 2, 0},
    {"Spectrum Cycle", 1, FLAGS_PLAIN, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 0, 0, 0},
};
}

RGBController_LenovoM300::RGBController_LenovoM300(LenovoM300Controller* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Lenovo";
    type        = DEVICE_TYPE_MOUSE;
    description = "Lenovo M300 Device";
    location    = controller->GetDeviceLocation();

    AppendModes(modes, MODES, RANGES);
    SetupZones();
}

RGBController_LenovoM300::~RGBController_LenovoM300()
{
    Shutdown();
    controller.reset();
}

void RGBController_LenovoM300::SetupZones()
{
    SetupFixedZones(*this, {{"Mouse", ZONE_TYPE_SINGLE, {{"LED 1", 0}}}});
}

void RGBController_LenovoM300::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    controller->SetMode(m->colors, static_cast<uint8_t>(m->value), m->brightness);
}
