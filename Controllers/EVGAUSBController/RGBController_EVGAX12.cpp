/*
 * Offers an EVGA X12 mouse as three single-LED zones with two modes, Direct and Off. The
 * constructor starts from Direct at full brightness and replaces that with whatever could be read
 * from the mouse. Colour updates send the whole frame, and a mode change either sends the frame
 * and enables the LEDs or clears the switches.
 */
#include "RGBController_EVGAX12.h"

#include "RGBControllerHelpers.h"

#include <algorithm>

RGBController_EVGAX12::RGBController_EVGAX12(EVGAX12Controller* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "EVGA";
    type        = DEVICE_TYPE_MOUSE;
    description = "EVGA X12 Gaming Mouse";
    serial      = controller->GetSerial();
    location    = controller->GetLocation();

    mode direct           = MakeDirectMode(1);
    direct.flags         |= MODE_FLAG_HAS_BRIGHTNESS;
    direct.brightness_min = 0;
    direct.brightness_max = 255;
    direct.brightness     = 255;
    // Taken before push_back, so it equals the position the new mode will get: 0 for Direct, then
    // 1 for Off.
    direct_idx            = static_cast<int>(modes.size());
    modes.push_back(direct);

    mode off;
    off.name       = "Off";
    // DeviceUpdateMode recognises Off by this 0.
    off.value      = 0;
    off.color_mode = MODE_COLORS_NONE;
    off_idx        = static_cast<int>(modes.size());
    modes.push_back(off);

    SetupFixedZones(*this, {{"Side", ZONE_TYPE_SINGLE, {{"Side LED", 0}}},
                            {"Scroll Wheel", ZONE_TYPE_SINGLE, {{"Scroll Wheel LED", 1}}},
                            {"Logo", ZONE_TYPE_SINGLE, {{"Logo LED", 2}}}});

    active_mode              = direct_idx;
    const EVGAX12State state = controller->GetState();
    // Colours and switches are checked separately, so a failed read leaves just its own defaults
    // in place.
    if(state.colors_read)
    {
        modes[static_cast<std::size_t>(direct_idx)].brightness = state.brightness[0];
        // std::copy does not grow its target, so colors must have its size before this, which is
        // why the zones are set up first.
        std::copy(state.colors.begin(), state.colors.end(), colors.begin());
    }
    // One nonzero switch, as in {0, 1, 0}, is enough to stay in Direct.
    if(state.switches_read && state.switches == std::array<uint8_t, 3>{0, 0, 0})
    {
        active_mode = off_idx;
    }
}

RGBController_EVGAX12::~RGBController_EVGAX12()
{
    Shutdown();
    controller.reset();
}

uint8_t RGBController_EVGAX12::DirectBrightness() const
{
    // Read from Direct, not the active mode, because Off has no brightness of its own.
    return static_cast<uint8_t>(modes[static_cast<std::size_t>(direct_idx)].brightness);
}

// The mouse shows one static frame, so every update sends all three colours.
void RGBController_EVGAX12::DeviceUpdateLEDs()
{
    controller->SetColors(colors, DirectBrightness());
}

void RGBController_EVGAX12::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_EVGAX12::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_EVGAX12::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value != 0)
    {
        controller->SetColorsAndEnable(colors, DirectBrightness());
    }
    else
    {
        controller->SetSwitchLocked(0x00);
    }
}
