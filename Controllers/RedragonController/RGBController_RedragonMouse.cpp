/*
 * Shows a Redragon mouse as a single zone with one LED and translates its modes and colour into
 * mouse reports. Both update paths take the colour from the first entry of the shared colour list,
 * or black if it is empty. Each sends its colour or mode report first and then the apply report
 * that puts it into effect.
 */
#include "RGBController_RedragonMouse.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t SAVED_PER_LED = MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_AUTOMATIC_SAVE;

// The value is the mouse's own mode byte.
constexpr int32_t BREATHING_VALUE        = 4;
// Breathing in random colours is a mode of its own on the mouse.
constexpr uint8_t RANDOM_BREATHING_VALUE = 1;

const ModeSpec MODES[] = {
    {"Static", 2, SAVED_PER_LED, MODE_COLORS_PER_LED},
    {"Wave", 0, SAVED_PER_LED, MODE_COLORS_PER_LED},
    {"Breathing", BREATHING_VALUE, SAVED_PER_LED | MODE_FLAG_HAS_RANDOM_COLOR, MODE_COLORS_PER_LED},
    {"Rainbow", 8, MODE_FLAG_AUTOMATIC_SAVE, MODE_COLORS_NONE},
    {"Flashing", 16, SAVED_PER_LED, MODE_COLORS_PER_LED},
};

uint8_t ModeByte(const mode& m)
{
    // Breathing sends 4 with the user's colour but 1 with random colours; other modes send their
    // table value unchanged.
    if(m.value == BREATHING_VALUE && m.color_mode == MODE_COLORS_RANDOM)
    {
        return RANDOM_BREATHING_VALUE;
    }
    return static_cast<uint8_t>(m.value);
}
}

RGBController_RedragonMouse::RGBController_RedragonMouse(RedragonMouseController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Redragon";
    type        = DEVICE_TYPE_MOUSE;
    description = "Redragon Mouse Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, {});
    // The single LED is why only colors[0] is read in the updates.
    SetupFixedZones(*this, {{"Mouse", ZONE_TYPE_SINGLE, {{"Mouse", 0}}}});
}

RGBController_RedragonMouse::~RGBController_RedragonMouse()
{
    // The device calls need the controller, so it is released only after the shutdown.
    Shutdown();
    controller.reset();
}

void RGBController_RedragonMouse::DeviceUpdateLEDs()
{
    const rgb_color c = colors.empty() ? 0 : colors[0];
    controller->SendColor(static_cast<uint8_t>(RGBGetRValue(c)), static_cast<uint8_t>(RGBGetGValue(c)),
                          static_cast<uint8_t>(RGBGetBValue(c)));
    // Without this report the new colour would not take effect.
    controller->SendApply();
}

// The colour goes with every mode, Rainbow's too.
void RGBController_RedragonMouse::DeviceUpdateMode()
{
    // No valid active mode means nothing is sent, not even the apply report.
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    const rgb_color c = colors.empty() ? 0 : colors[0];
    controller->SendMode(ModeByte(*active), 0, static_cast<uint8_t>(RGBGetRValue(c)),
                         static_cast<uint8_t>(RGBGetGValue(c)), static_cast<uint8_t>(RGBGetBValue(c)));
    controller->SendApply();
}
