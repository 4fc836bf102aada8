#include "RGBController_InstantMouse.h"

#include "RGBControllerHelpers.h"

#include <span>

namespace
{
constexpr int32_t  BREATHING_VALUE      = 8;
constexpr int32_t  GM600_BREATHING      = 9;
constexpr int32_t  DIRECT_VALUE         = 10;
constexpr int32_t  OFF_VALUE            = 0xFF;
constexpr uint32_t BREATHING_INDEX      = 3;

constexpr uint32_t SPEED_DIR = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR;

const ModeSpec MODES[] = {
    {"Direct", DIRECT_VALUE, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Rainbow wave", 7, SPEED_DIR, MODE_COLORS_NONE},
    {"Spectrum cycle", 6, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
    {"Breathing", BREATHING_VALUE, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC},
    {"Fill", 3, SPEED_DIR | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE},
    {"Loop", 4, SPEED_DIR | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE},
};
const ModeSpec GM600_MODES[] = {
    {"Enrpatured", 0xBB, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
    {"Flicker", 0xB8, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
    {"Ripple", 0xBA, SPEED_DIR, MODE_COLORS_NONE},
    {"Star treck", 0xB9, 0, MODE_COLORS_NONE},
};
const ModeSpec OFF_MODE[] = {{"Off", OFF_VALUE, 0, MODE_COLORS_NONE}};
const ModeRanges RANGES = {.speed = {0, 5, 2}, .brightness = {0, 7, 7}};
}

RGBController_InstantMouse::RGBController_InstantMouse(InstantMouseController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    type        = DEVICE_TYPE_MOUSE;
    description = "Instant USB Gaming Mouse";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    bool gm600 = controller->GetProductID() == InstantMouseController::GM600_PID;
    AppendModes(modes, MODES, RANGES);
    if(gm600)
    {
        modes[BREATHING_INDEX].value = GM600_BREATHING;
        AppendModes(modes, GM600_MODES, RANGES);
    }
    AppendModes(modes, OFF_MODE, RANGES);

    SetupFixedZones(*this, {{"Mouse", ZONE_TYPE_LINEAR, {{"Mouse", 0}}}});
}

RGBController_InstantMouse::~RGBController_InstantMouse()
{
    Shutdown();
    controller.reset();
}

void RGBController_InstantMouse::DeviceUpdateLEDs()
{
    if(!colors.empty())
    {
        controller->SendColor(colors[0]);
    }
}

void RGBController_InstantMouse::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_InstantMouse::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_InstantMouse::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value == OFF_VALUE)
    {
        controller->SendMode(DIRECT_VALUE, 0, 0, 0);
        controller->SendColor(ToRGBColor(0, 0, 0));
        return;
    }
    controller->SendMode(static_cast<uint8_t>(m->value), static_cast<uint8_t>(m->speed),
                         static_cast<uint8_t>(m->brightness), static_cast<uint8_t>(m->direction));
    if(m->colors.size() == 1)
    {
        controller->SendColor(m->colors[0]);
    }
}
