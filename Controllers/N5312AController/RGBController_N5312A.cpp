#include "RGBController_N5312A.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr int32_t MODE_VALUE_OFF = 3;

const ModeSpec MODES[] = {
    {"Direct", 2, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_PER_LED},
    {"Breathing", 0, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_SPEED,
     MODE_COLORS_PER_LED},
    {"Single Breath", 1, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_SPEED,
     MODE_COLORS_PER_LED},
    {"Off", MODE_VALUE_OFF, 0, MODE_COLORS_NONE},
};

const ModeRanges RANGES = {.speed = {1, 10, 1}, .brightness = {10, 100, 100}};
}

RGBController_N5312A::RGBController_N5312A(N5312AController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Unknown";
    type        = DEVICE_TYPE_MOUSE;
    description = "N5312A Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);
    SetupFixedZones(*this, {{"Mouse", ZONE_TYPE_LINEAR, NumberedLEDs("LED ", 1)}});
}

RGBController_N5312A::~RGBController_N5312A()
{
    Shutdown();
    controller.reset();
}

void RGBController_N5312A::DeviceUpdateLEDs()
{
    DeviceUpdateZoneLEDs(0);
}

// The mouse has one colour; any zone update sends it.
void RGBController_N5312A::DeviceUpdateZoneLEDs(uint32_t)
{
    if(!colors.empty())
    {
        controller->SetColor(colors[0]);
    }
}

void RGBController_N5312A::DeviceUpdateSingleLED(uint32_t led_idx)
{
    DeviceUpdateZoneLEDs(led_idx);
}

void RGBController_N5312A::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    const rgb_color color = (active->value == MODE_VALUE_OFF || colors.empty()) ? ToRGBColor(0, 0, 0) : colors[0];
    controller->SetMode(color, static_cast<uint8_t>(active->value), static_cast<uint8_t>(active->brightness),
                        static_cast<uint8_t>(active->speed));
}
