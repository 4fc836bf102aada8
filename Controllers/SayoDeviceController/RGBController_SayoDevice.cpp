#include "RGBController_SayoDevice.h"

#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
constexpr int32_t  DIRECT_VALUE = 0xFF;
// The device model's speed runs 0 (slow) to 3; the device's code is its reverse.
constexpr uint32_t SPEED_MAX    = 3;

constexpr uint32_t SAVED_PER_LED = MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE;

const ModeSpec MODES[] = {
    {"Direct", DIRECT_VALUE, SAVED_PER_LED, MODE_COLORS_PER_LED},
    {"Breathing", 2, SAVED_PER_LED | MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_RANDOM_COLOR, MODE_COLORS_PER_LED},
    {"Wave", 4, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_RANDOM_COLOR | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE},
    {"Switch", 6, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_RANDOM_COLOR | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE},
    {"Blink", 8, SAVED_PER_LED | MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_RANDOM_COLOR, MODE_COLORS_PER_LED},
};
}

RGBController_SayoDevice::RGBController_SayoDevice(SayoDeviceController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "SayoDevice";
    description = "SayoDevice E1 Knob";
    type        = DEVICE_TYPE_KEYBOARD;
    location    = controller->GetLocation();

    AppendModes(modes, MODES, {.speed = {0, SPEED_MAX, 1}});
    SetupFixedZones(*this, {{"Underglow", ZONE_TYPE_SINGLE, {{"LED 1", 0}}}});
}

RGBController_SayoDevice::~RGBController_SayoDevice()
{
    Shutdown();
    controller.reset();
}

void RGBController_SayoDevice::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    const uint8_t effect     = m->value == DIRECT_VALUE ? 0 : static_cast<uint8_t>(m->value);
    const uint8_t speed_code = static_cast<uint8_t>(SPEED_MAX - std::min(m->speed, SPEED_MAX));
    const rgb_color color    = colors.empty() ? 0 : colors[0];
    controller->SetMode(effect, speed_code, color, m->color_mode == MODE_COLORS_RANDOM);
}

void RGBController_SayoDevice::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_SayoDevice::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_SayoDevice::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}

void RGBController_SayoDevice::DeviceSaveMode()
{
    controller->SaveMode();
}
