/*
 * Turns the model row of a mouse into modes and zones, and turns the active mode back into
 * controller calls. The constructor picks the row by product id and interface, builds the mode
 * list and then the zones, one LED to a zone. In Direct the whole colour list goes out in one
 * call. Per-LED effects send one update per zone, each carrying mode, colour and brightness, while
 * the remaining effects send a single update to a zone that depends on the product id.
 */
#include "RGBController_AsusAuraMouse.h"

#include "AsusAuraMouseDevices.h"
#include "Controllers/Common/ColorBytes.h"
#include "RGBControllerHelpers.h"

namespace
{
// Mode value of the host-driven mode on models that have one.
constexpr int32_t  DIRECT_VALUE      = 0xFE;
// Effects that address the whole mouse go to zone "All", except here.
constexpr uint16_t STRIX_IMPACT_PID  = 0x1847;

constexpr uint32_t SAVED      = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_MANUAL_SAVE;
constexpr uint32_t PER_LED    = SAVED | MODE_FLAG_HAS_PER_LED_COLOR;

// Leaves the value at 0, because the number of an effect depends on its place in the model row and
// is set by the constructor.
ModeSpec SpecOf(uint8_t kind, bool named_static)
{
    switch(kind)
    {
    case AURA_MOUSE_MODE_STATIC:
        return {named_static ? "Static" : "Direct", 0, PER_LED, MODE_COLORS_PER_LED};
    case AURA_MOUSE_MODE_BREATHING: return {"Breathing", 0, PER_LED, MODE_COLORS_PER_LED};
    case AURA_MOUSE_MODE_SPECTRUM: return {"Spectrum Cycle", 0, SAVED, MODE_COLORS_NONE};
    case AURA_MOUSE_MODE_WAVE:
        return {"Rainbow Wave", 0, SAVED | MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR, MODE_COLORS_NONE,
                MODE_DIRECTION_LEFT};
    case AURA_MOUSE_MODE_REACTIVE: return {"Reactive", 0, PER_LED, MODE_COLORS_PER_LED};
    case AURA_MOUSE_MODE_COMET:
        return {"Comet", 0,
                SAVED | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_RANDOM_COLOR,
                MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT};
    // Kinds above AURA_MOUSE_MODE_BATTERY are skipped by the constructor, so they never end up
    // here under the name Battery.
    default: return {"Battery", 0, SAVED, MODE_COLORS_NONE};
    }
}
}

RGBController_AuraMouse::RGBController_AuraMouse(AuraMouseController* controller_ptr)
    : controller(controller_ptr), pid(controller_ptr->GetProductID()), interface(controller_ptr->GetInterface())
{
    const AuraMouseModel& model = AuraMouseModelFor(pid, interface);

    name        = controller->GetDeviceName();
    vendor      = "ASUS";
    type        = DEVICE_TYPE_MOUSE;
    description = "ASUS Aura Mouse Device";
    version     = controller->GetVersion(model.wireless, model.version_format);
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    if(model.direct)
    {
        modes.push_back(MakeDirectMode(DIRECT_VALUE));
    }
    // The default speed is the midpoint, rounded down: limits of 1 and 4 give 2. Brightness starts
    // at its maximum.
    const ModeRanges ranges = {
        {model.speed_min, model.speed_max, (uint32_t(model.speed_min) + model.speed_max) / 2},
        {model.brightness_min, model.brightness_max, model.brightness_max},
    };
    // A model with a host-driven mode already has an entry called Direct, so its static effect
    // must be listed as Static to keep the two apart.
    const bool named_static = model.direct || pid == AURA_MOUSE_DOCK_PID;
    for(std::size_t k = 0; k < model.mode_kinds.size(); k++)
    {
        // Skipping an entry still advances k, so later modes keep their position as the number
        // sent to the mouse. If entry 1 of three is skipped, the other two get the values 0 and 2.
        if(model.mode_kinds[k] > AURA_MOUSE_MODE_BATTERY)
        {
            continue;
        }
        ModeSpec spec = SpecOf(model.mode_kinds[k], named_static);
        spec.value    = static_cast<int32_t>(k);
        modes.push_back(MakeMode(spec, ranges));
    }

    SetupZones();
}

RGBController_AuraMouse::~RGBController_AuraMouse()
{
    // The Device methods use the controller, so it is released only after Shutdown has returned.
    Shutdown();
    controller.reset();
}

void RGBController_AuraMouse::SetupZones()
{
    std::vector<FixedZoneSpec> specs;
    for(uint8_t z : AuraMouseModelFor(pid, interface).zone_codes)
    {
        const std::string zone_name = AuraMouseZoneName(z);
        // The LED value holds the zone code, which DeviceUpdateSingleLED later sends as the target
        // zone.
        specs.push_back({zone_name, ZONE_TYPE_SINGLE, {led{zone_name + " LED", z}}});
    }
    SetupFixedZones(*this, specs);
}

void RGBController_AuraMouse::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(m && m->value == DIRECT_VALUE)
    {
        controller->SendDirect(colors);
        return;
    }
    // Counting zones works as counting LEDs because SetupZones gives each zone exactly one.
    for(uint32_t i = 0; i < zones.size(); i++)
    {
        DeviceUpdateSingleLED(i);
    }
}

void RGBController_AuraMouse::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_AuraMouse::DeviceUpdateSingleLED(uint32_t led_idx)
{
    const mode* m = ActiveModeOf(*this);
    if(!m || led_idx >= leds.size() || led_idx >= colors.size())
    {
        return;
    }
    if(m->value == DIRECT_VALUE)
    {
        // This does not loop back: in Direct, DeviceUpdateLEDs sends everything itself and returns
        // before it reaches its per-LED calls.
        DeviceUpdateLEDs();
        return;
    }
    const rgb_color c = colors[led_idx];
    // The three zeros are direction, random flag and speed, none of which the per-LED modes offer.
    controller->SendUpdate(static_cast<uint8_t>(leds[led_idx].value), static_cast<uint8_t>(m->value), RedByte(c),
                           GreenByte(c), BlueByte(c), 0, 0, 0, static_cast<uint8_t>(m->brightness));
}

void RGBController_AuraMouse::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    // Direct has no effect number to send; its colours go out through DeviceUpdateLEDs.
    if(!m || m->value == DIRECT_VALUE)
    {
        return;
    }
    if(m->color_mode == MODE_COLORS_PER_LED)
    {
        DeviceUpdateLEDs();
        return;
    }
    uint8_t zone = AURA_MOUSE_ZONE_ALL;
    if(pid == AURA_MOUSE_DOCK_PID)
    {
        zone = AURA_MOUSE_ZONE_DOCK;
    }
    else if(pid == STRIX_IMPACT_PID)
    {
        zone = AURA_MOUSE_ZONE_LOGO;
    }
    // Without a mode-specific colour the update carries black, also for Comet when its colour is
    // random and only the flag counts.
    const rgb_color c = m->color_mode == MODE_COLORS_MODE_SPECIFIC ? ModeColorOrBlack(*m, 0) : 0;
    controller->SendUpdate(zone, static_cast<uint8_t>(m->value), RedByte(c), GreenByte(c), BlueByte(c),
                           static_cast<uint8_t>(m->direction), m->color_mode == MODE_COLORS_RANDOM ? 1 : 0,
                           static_cast<uint8_t>(m->speed), static_cast<uint8_t>(m->brightness));
}

void RGBController_AuraMouse::DeviceSaveMode()
{
    // SaveMode takes no settings, so the active mode is sent just before it.
    DeviceUpdateMode();
    controller->SaveMode();
}
