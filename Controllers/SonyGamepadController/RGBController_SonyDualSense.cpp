#include "RGBController_SonyDualSense.h"

#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
constexpr uint32_t MODE_FLAGS = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR;

// The mode value is the microphone LED state.
const ModeSpec MODES[] = {
    {"Direct", 1, MODE_FLAGS, MODE_COLORS_PER_LED, 0, 0, 0, 0},
    {"Mic Off (Direct)", 0, MODE_FLAGS, MODE_COLORS_PER_LED, 0, 0, 0, 0},
    {"Mic Pulse (Direct)", 2, MODE_FLAGS, MODE_COLORS_PER_LED, 0, 0, 0, 0},
};
const ModeRanges RANGES = {{}, {0, 2, 1}};
}

RGBController_SonyDualSense::RGBController_SonyDualSense(SonyDualSenseController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName() + (controller->IsBluetooth() ? " (BT)" : "");
    vendor      = "Sony";
    type        = DEVICE_TYPE_GAMEPAD;
    description = "Sony DualSense Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();

    AppendModes(modes, MODES, RANGES);

    std::vector<led> players = NumberedLEDs("Player ", 5);
    SetupFixedZones(*this, {{"Lightbar", ZONE_TYPE_SINGLE, {{"LED 1", 0}}},
                            {"Player LEDs", ZONE_TYPE_LINEAR, std::move(players)}});
}

RGBController_SonyDualSense::~RGBController_SonyDualSense()
{
    Shutdown();
    controller.reset();
}

void RGBController_SonyDualSense::DeviceUpdateLEDs()
{
    std::array<rgb_color, SonyDualSenseController::COLOR_COUNT> state{};
    std::copy_n(colors.begin(), std::min(colors.size(), state.size()), state.begin());
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    controller->SetColors(state, m->brightness, static_cast<uint32_t>(m->value));
}

void RGBController_SonyDualSense::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_SonyDualSense::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}
