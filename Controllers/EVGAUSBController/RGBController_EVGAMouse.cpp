/*
 * Drives an EVGA mouse with three single-LED zones and five lighting modes. The constructor fills
 * in the modes and zones first, then overlays the mode, brightness, speed and colours read from
 * the mouse, so nothing is written while it runs. Later changes take two paths: colour updates go
 * LED by LED through SendLED, while a mode change sets the mode on the LEDs and then sends
 * brightness, speed and a colour list.
 */
#include "RGBController_EVGAMouse.h"

#include "RGBControllerHelpers.h"

namespace
{
// These numbers are what SetLedMode sends and what the mouse reports back. The two are named
// because DeviceUpdateMode treats these modes differently.
constexpr int32_t VALUE_BREATHING = 2;
constexpr int32_t VALUE_SPECTRUM  = 3;

const std::vector<rgb_color> LIST_B = {0xFF0000, 0xFFFF00, 0x008000, 0x00FFFF, 0x0000FF, 0xFF00FF, 0xFFFFFF};

constexpr ModeRange SPEED = {0, 100, 100};

// Row order matters, as the constructor picks modes by position. Position and value differ:
// Trigger is row 4 but has value 6, so a value read from the mouse must go through
// ModeIndexOfValue.
const SpeedModeSpec MODES[] = {
    {{"Static", 1, 0x230, MODE_COLORS_PER_LED, 0, 1, 1, 1, true}, {}},
    {{"Breathing", VALUE_BREATHING, 0x251, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 2}, SPEED},
    {{"Spectrum Cycle", VALUE_SPECTRUM, 0x211, MODE_COLORS_NONE, 0, 0, 0, 0, true}, SPEED},
    {{"Pulse", 4, 0x251, MODE_COLORS_MODE_SPECIFIC, 0, 7, 7, 2}, SPEED},
    {{"Trigger", 6, 0x250, MODE_COLORS_MODE_SPECIFIC, 0, 7, 7, 7}, {}},
};
}

RGBController_EVGAMouse::RGBController_EVGAMouse(EVGAMouseController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "EVGA";
    type        = DEVICE_TYPE_MOUSE;
    description = "EVGA Mouse Device";
    serial      = controller->GetSerial();
    location    = controller->GetLocation();

    AppendModes(modes, MODES, {0, 100, 100});
    modes[1].colors = {0x008000, 0x0000FF};
    // Spectrum Cycle gets the list too, although it is declared with MODE_COLORS_NONE, because
    // DeviceUpdateMode sends this list for it.
    for(std::size_t i = 2; i < modes.size(); i++)
    {
        modes[i].colors = LIST_B;
    }

    SetupFixedZones(*this, {{"Front", ZONE_TYPE_SINGLE, {{"Front LED", 0}}},
                            {"Scroll Wheel", ZONE_TYPE_SINGLE, {{"Scroll Wheel LED", 1}}},
                            {"Logo", ZONE_TYPE_SINGLE, {{"Back LED", 2}}}});

    // The mouse keeps its lighting: start in what the back LED reports.
    active_mode                   = 1;
    const EVGAMouseLedState state = controller->GetBackLedState();
    active_mode                   = ModeIndexOfValue(modes, state.mode, active_mode);
    mode& m                       = modes[static_cast<std::size_t>(active_mode)];
    // Static takes its colours from the per-LED read below, and Spectrum Cycle keeps LIST_B.
    if(m.color_mode == MODE_COLORS_MODE_SPECIFIC)
    {
        m.colors = state.colors;
    }
    m.brightness = state.brightness;
    m.speed      = state.speed;

    colors.resize(EVGAMouseController::LED_COUNT);
    for(uint8_t i = 0; i < EVGAMouseController::LED_COUNT; i++)
    {
        colors[i] = controller->GetLedColor(i);
    }
}

RGBController_EVGAMouse::~RGBController_EVGAMouse()
{
    // Shutdown has to run while the controller exists and this class's overrides can still be
    // reached; after the destructor body, virtual calls no longer arrive here.
    Shutdown();
    controller.reset();
}

void RGBController_EVGAMouse::SendLED(uint32_t led_idx)
{
    const mode* m = ActiveModeOf(*this);
    if(!m || led_idx >= colors.size() || led_idx >= EVGAMouseController::LED_COUNT)
    {
        return;
    }
    controller->SetLedColor(static_cast<uint8_t>(led_idx), static_cast<uint8_t>(m->brightness),
                            static_cast<uint8_t>(m->speed), colors[led_idx]);
}

void RGBController_EVGAMouse::DeviceUpdateLEDs()
{
    for(uint32_t i = 0; i < colors.size(); i++)
    {
        SendLED(i);
    }
}

// Zone i holds LED i.
void RGBController_EVGAMouse::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    SendLED(zone_idx);
}

void RGBController_EVGAMouse::DeviceUpdateSingleLED(uint32_t led_idx)
{
    SendLED(led_idx);
}

void RGBController_EVGAMouse::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    // The copy keeps the list reference below valid and the values the same throughout the sends,
    // even if modes changes meanwhile.
    const mode m = *active;
    for(uint8_t led = 0; led < EVGAMouseController::LED_COUNT; led++)
    {
        controller->SetLedMode(static_cast<uint8_t>(m.value), led);
    }
    // Spectrum Cycle is tested by value since its colour mode does not show that it needs a list.
    // Static falls through to the per-LED colours.
    const bool own_colors = (m.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR) || m.value == VALUE_SPECTRUM;
    const std::vector<rgb_color>& list = own_colors ? m.colors : colors;
    const uint8_t brightness = static_cast<uint8_t>(m.brightness);
    const uint8_t speed      = static_cast<uint8_t>(m.speed);
    if(m.value == VALUE_BREATHING)
    {
        controller->SetAllLedsAlternate(brightness, speed, list);
    }
    else
    {
        controller->SetAllLeds(brightness, speed, list);
    }
}
