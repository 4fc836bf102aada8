#include "RGBController_LogitechG600.h"

#include "RGBControllerHelpers.h"

namespace
{
const ModeSpec MODES[] = {
    {"Direct", LogitechG600Controller::EFFECT_STATIC, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Breathing", LogitechG600Controller::EFFECT_BREATHING, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_PER_LED_COLOR,
     MODE_COLORS_PER_LED},
    {"Spectrum Cycle", LogitechG600Controller::EFFECT_CYCLE, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
};

// Larger is slower: the minimum is the slowest speed.
constexpr ModeRanges RANGES = {.speed = {.min = 15, .max = 1, .value = 3}};
}

RGBController_LogitechG600::RGBController_LogitechG600(LogitechG600Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Logitech";
    type        = DEVICE_TYPE_MOUSE;
    description = "Logitech Mouse Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);
    SetupFixedZones(*this, {{"Side Lights", ZONE_TYPE_SINGLE, {{"All", 0}}}});
}

RGBController_LogitechG600::~RGBController_LogitechG600()
{
    Shutdown();
    controller.reset();
}

// The one report carries the whole lighting state, so every hook sends it.
void RGBController_LogitechG600::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m || colors.empty())
    {
        return;
    }
    controller->SetMode(static_cast<uint8_t>(m->value & 0xFF), static_cast<uint8_t>(m->speed & 0xFF), colors[0]);
}

void RGBController_LogitechG600::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_LogitechG600::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_LogitechG600::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
