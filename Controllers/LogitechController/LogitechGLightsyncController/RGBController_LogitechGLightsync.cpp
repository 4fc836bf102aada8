/*
 * Presents a Lightsync mouse as an RGB device whose zones hold one LED each. All colour updates
 * narrow down to the per-zone hook, which sends one effect report made from the active mode, its
 * speed and brightness, and the zone's colour. A mode change first turns the mouse's direct mode
 * on or off and then resends every zone. One shared constructor does the set-up for the two-zone
 * and the one-zone variant.
 */
#include "RGBController_LogitechGLightsync.h"

#include "Controllers/Common/ColorBytes.h"
#include "RGBControllerHelpers.h"

namespace
{
using C = LogitechGLightsyncController;

// Ours: a static colour per zone, with the mouse's direct mode on.
constexpr int32_t DIRECT_VALUE = 0xFF;

// The values double as the mode byte on the wire, except DIRECT_VALUE, which
// DeviceUpdateZoneLEDs() replaces before sending.
const ModeSpec MODES[] = {
    {"Off", C::MODE_OFF, 0, MODE_COLORS_NONE},
    {"Direct", DIRECT_VALUE, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Static", C::MODE_STATIC, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Spectrum Cycle", C::MODE_CYCLE, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE},
    {"Breathing", C::MODE_BREATHING, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR,
     MODE_COLORS_PER_LED},
};

// Larger is slower: the minimum is the slowest speed.
constexpr ModeRanges RANGES = {.speed      = {.min = 200, .max = 10, .value = 50},
                               .brightness = {.min = 0, .max = 100, .value = 100}};
}

// The order of the names sets the zone bytes: "DPI" becomes 0 and "Logo" becomes 1.
RGBController_LogitechGLightsync::RGBController_LogitechGLightsync(LogitechGLightsyncController* controller_ptr)
    : RGBController_LogitechGLightsync(controller_ptr, "Logitech G Lightsync Mouse", {"DPI", "Logo"})
{
}

RGBController_LogitechGLightsync::RGBController_LogitechGLightsync(LogitechGLightsyncController* controller_ptr,
                                                                   const std::string&              description_text,
                                                                   const std::vector<std::string>& zone_names)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Logitech";
    type        = DEVICE_TYPE_MOUSE;
    description = description_text;
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);
    std::vector<FixedZoneSpec> zone_specs;
    for(const std::string& zone_name : zone_names)
    {
        // The LED value stays 0 for each zone because the zone's index, not this value, goes into
        // the report.
        zone_specs.push_back({zone_name, ZONE_TYPE_SINGLE, {{zone_name, 0}}});
    }
    SetupFixedZones(*this, zone_specs);
}

RGBController_LogitechGLightsync::~RGBController_LogitechGLightsync()
{
    Shutdown();
    controller.reset();
}

void RGBController_LogitechGLightsync::DeviceUpdateLEDs()
{
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        DeviceUpdateZoneLEDs(zone_idx);
    }
}

// The zone index is the zone byte and the index of the zone's one LED.
void RGBController_LogitechGLightsync::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    const mode* m = ActiveModeOf(*this);
    // DeviceUpdateSingleLED() passes its index on unchecked, so the bounds are enforced here.
    if(!m || zone_idx >= zones.size() || zone_idx >= colors.size())
    {
        return;
    }
    // Direct goes out as a static effect: 0xFF becomes 1. What sets it apart from Static is the
    // switch sent by DeviceUpdateMode().
    const uint8_t   mode_byte = m->value == DIRECT_VALUE ? uint8_t{C::MODE_STATIC} : static_cast<uint8_t>(m->value);
    const rgb_color c         = colors[zone_idx];
    controller->UpdateMouseLED(mode_byte, static_cast<uint16_t>(m->speed), static_cast<uint8_t>(zone_idx), RedByte(c),
                               GreenByte(c), BlueByte(c), static_cast<uint8_t>(m->brightness & 0xFF));
}

void RGBController_LogitechGLightsync::DeviceUpdateSingleLED(uint32_t led_idx)
{
    // Works because each zone has exactly one LED, which makes LED and zone indices equal.
    DeviceUpdateZoneLEDs(led_idx);
}

void RGBController_LogitechGLightsync::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    // Sent on every mode change, so leaving Direct also clears the mouse's flag. No active mode
    // counts as off, and the zone updates that follow then send nothing.
    controller->SetDirectMode(m && m->value == DIRECT_VALUE);
    DeviceUpdateLEDs();
}

RGBController_LogitechGLightsync1zone::RGBController_LogitechGLightsync1zone(
    LogitechGLightsyncController* controller_ptr)
    : RGBController_LogitechGLightsync(controller_ptr, "Logitech G Lightsync Mouse Single Zone", {"Logo"})
{
}
