/*
 * Presents the hub as eight linear zones, one per header, with zone index equal to channel number.
 * Direct colours go out per zone and only while Direct mode is active; hardware effects go through
 * SendZoneEffect, which the per-zone base class declares as a hook. Zones and the LED-to-zone
 * table are rebuilt together, because single-LED updates rely on the table to find the channel to
 * resend.
 */
#include "RGBController_ZalmanZSync.h"

#include "Controllers/Common/ColorBytes.h"
#include "RGBControllerHelpers.h"

#include <string>

namespace
{
// Too large for the one-byte effect number sent to the hub, so it cannot collide with the effects
// 0 to 10.
constexpr int32_t  DIRECT_MODE_VALUE = 0xFFFF;
constexpr uint32_t HEADER_COUNT      = 8;
constexpr uint32_t HEADER_LEDS_MAX   = 40;

// The speed range runs downwards: 2 is the slowest.
const ModeRanges ZSYNC_RANGES{.speed = {.min = 2, .max = 0, .value = 1}};

constexpr uint32_t SPEED_COLORS     = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_RANDOM_COLOR;
constexpr uint32_t SPEED_COLORS_DIR = SPEED_COLORS | MODE_FLAG_HAS_DIRECTION_LR;

// Name, value, flags, colour mode, direction, colours max, initial colours, colours min.
const ModeSpec ZSYNC_MODES[] = {
    {"Direct", DIRECT_MODE_VALUE, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_REQUIRES_ZONE_MODE_RESET, MODE_COLORS_PER_LED},
    {"Rainbow Wave", 0, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR, MODE_COLORS_NONE, MODE_DIRECTION_RIGHT},
    {"Color Shift", 1, SPEED_COLORS, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 2},
    {"Color Pulse", 2, SPEED_COLORS, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 2},
    {"Color Wave", 3, SPEED_COLORS_DIR, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 2, 2, 2},
    {"Static", 4, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC, 0, 1, 1, 1},
    {"Temperature", 5, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC, 0, 3, 3, 3},
    {"Visor", 6, SPEED_COLORS, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 2},
    {"Marquee", 7, SPEED_COLORS_DIR, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 1, 1, 1},
    {"Blink", 8, SPEED_COLORS, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 2},
    {"Sequential", 9, SPEED_COLORS_DIR, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 1, 1, 1},
    {"Rainbow", 10, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
};

// The effect arguments of one mode on one header.
std::array<uint8_t, ZalmanZSyncController::COLOR_BYTES> EffectColors(const mode& m)
{
    // Starts as zeros, so colours that a mode lacks, or that random and colourless modes do not
    // use, are sent as black.
    std::array<uint8_t, ZalmanZSyncController::COLOR_BYTES> out{};
    if(m.color_mode != MODE_COLORS_MODE_SPECIFIC)
    {
        return out;
    }
    // Three colours fill the nine bytes exactly. A two-colour mode fills bytes 0 to 5 and leaves 6
    // to 8 at 0.
    for(std::size_t k = 0; k < 3 && k < m.colors.size(); k++)
    {
        PutRGB(out.data() + 3 * k, m.colors[k]);
    }
    return out;
}
}

// Zones and the plain modes are set up before AddPerZoneModes, and Direct, the first table entry,
// becomes the active mode.
RGBController_ZalmanZSync::RGBController_ZalmanZSync(ZalmanZSyncController* controller_ptr)
    : NZXTPerZoneModesAdapter(DIRECT_MODE_VALUE), controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Zalman";
    description = "Zalman Z Sync Device";
    type        = DEVICE_TYPE_LEDSTRIP;
    version     = controller->GetFirmwareVersion();
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();

    SetupZones();
    AppendModes(modes, ZSYNC_MODES, ZSYNC_RANGES);
    AddPerZoneModes();
    active_mode = 0;
}

// The order matters: Shutdown runs while this class's overrides and the controller they call still
// exist, and only then is the controller destroyed.
RGBController_ZalmanZSync::~RGBController_ZalmanZSync()
{
    Shutdown();
    controller.reset();
}

void RGBController_ZalmanZSync::SetupZones()
{
    std::vector<LinearZoneSpec> specs;
    for(uint32_t i = 0; i < HEADER_COUNT; i++)
    {
        // Labels count from 1 but channels from 0, so "Addressable RGB Header 1" is channel 0.
        specs.push_back({.name = "Addressable RGB Header " + std::to_string(i + 1), .leds_max = HEADER_LEDS_MAX});
    }
    SetupLinearZones(*this, specs);
    // Must follow every zone rebuild, or LED indices would lead to the wrong header.
    led_zone = LEDZoneIndices(zones);
}

// Rebuilds all the zones even though one changed, because LED numbering runs across headers:
// growing the first from 10 to 20 LEDs moves the second one's first LED from 10 to 20.
void RGBController_ZalmanZSync::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx < zones.size())
    {
        SetupZones();
    }
}

void RGBController_ZalmanZSync::DeviceUpdateLEDs()
{
    for(uint32_t i = 0; i < zones.size(); i++)
    {
        DeviceUpdateZoneLEDs(i);
    }
}

void RGBController_ZalmanZSync::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    // Outside Direct mode nothing is sent, since SetChannelLEDs would switch the channel from its
    // effect to direct colours.
    if(zone_idx >= zones.size() || !DirectModeActive())
    {
        return;
    }
    const zone& z = zones[zone_idx];
    // A zone without a colour array is passed with count 0, so the channel is still switched to
    // direct and committed.
    controller->SetChannelLEDs(static_cast<uint8_t>(zone_idx), z.colors, z.colors ? z.leds_count : 0);
}

// Resends the whole header that holds the LED, as the controller offers no smaller update. An
// index beyond the table is ignored.
void RGBController_ZalmanZSync::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx < led_zone.size())
    {
        DeviceUpdateZoneLEDs(led_zone[led_idx]);
    }
}

// zone_idx must be a valid index, as it is used without a check. At most 40 LEDs and a speed of 0
// to 2 both fit the byte they are cast to.
void RGBController_ZalmanZSync::SendZoneEffect(uint32_t zone_idx, const mode& effect)
{
    // Unlike NZXT's hubs, this one takes direction 1 (right) as its flag.
    controller->SetChannelMode(static_cast<uint8_t>(zone_idx), static_cast<uint8_t>(zones[zone_idx].leds_count),
                               static_cast<uint8_t>(effect.value), static_cast<uint8_t>(effect.speed),
                               effect.direction == MODE_DIRECTION_RIGHT, effect.color_mode == MODE_COLORS_RANDOM,
                               EffectColors(effect));
}
