/*
 * Presents the hub as an RGB device with one linear zone per channel. The constructor copies the
 * location from the controller, builds the zones from the LED counts it holds and then adds the
 * effect table. Zone order equals channel order, and a lookup from LED to zone turns a single-LED
 * change into an update of its whole zone.
 */
#include "RGBController_HuePlus.h"

#include "RGBControllerHelpers.h"

namespace
{
// The hub's own code for per-LED colours, sent only with the LEDs.
constexpr int32_t DIRECT_MODE_VALUE = 14;

constexpr ModeRanges HUE_PLUS_RANGES{.speed = {0, 4, 2}};

// name, value, flags, colour mode, direction, colours max, initial colours, colours min
constexpr ModeSpec HUE_PLUS_MODES[] = {
    {"Fading",        1,  0x41, MODE_COLORS_MODE_SPECIFIC, 0, 8, 2},
    {"Rainbow Wave",  2,  0x03, MODE_COLORS_NONE,          MODE_DIRECTION_RIGHT},
    {"Marquee",       3,  0x43, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 1, 1},
    {"Cover Marquee", 4,  0x43, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 8, 2},
    {"Alternating",   5,  0x43, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 2, 2},
    {"Pulsing",       6,  0x41, MODE_COLORS_MODE_SPECIFIC, 0, 8, 2},
    {"Breathing",     7,  0x61, MODE_COLORS_MODE_SPECIFIC, 0, 8, 2},
    {"Alert",         8,  0x00, MODE_COLORS_NONE},
    {"Candlelight",   9,  0x40, MODE_COLORS_MODE_SPECIFIC, 0, 1, 1},
    {"Wings",         12, 0x41, MODE_COLORS_MODE_SPECIFIC, 0, 1, 1},
    {"Wave",          13, 0x21, MODE_COLORS_PER_LED},
};
}

RGBController_HuePlus::RGBController_HuePlus(HuePlusController* controller_ptr)
    : NZXTChannelAdapter(controller_ptr, DIRECT_MODE_VALUE)
{
    name        = "NZXT Hue+";
    vendor      = "NZXT";
    type        = DEVICE_TYPE_LEDSTRIP;
    description = "NZXT Hue+ Device";
    location    = controller->GetLocation();

    SetupZones();

    AddModes(HUE_PLUS_MODES, HUE_PLUS_RANGES);
}

RGBController_HuePlus::~RGBController_HuePlus()
{
    // Runs while the controller and this class's overrides still exist; the controller is freed
    // after it.
    Shutdown();
    controller.reset();
}

void RGBController_HuePlus::SetupZones()
{
    // A count reported past 40 is held to the zone maximum: a packet carries 40 LEDs.
    std::vector<LinearZoneSpec> specs;
    for(uint32_t channel = 0; channel < HuePlusController::CHANNELS; channel++)
    {
        // Names count from 1 and channels from 0: channel 0 is "NZXT Hue+ RGB Header 1".
        specs.push_back({.name       = "NZXT Hue+ RGB Header " + std::to_string(channel + 1),
                         .leds_max   = HuePlusController::MAX_LEDS_PER_CHANNEL,
                         .leds_count = controller->channel_led_counts[channel]});
    }
    led_zone.clear();
    SetupLinearZones(*this, specs);
    // Comes after the zones are built, as it is derived from them. With 10 LEDs on channel 0 and
    // 20 on channel 1, entry 12 is 1.
    led_zone = LEDZoneIndices(zones);
}

void RGBController_HuePlus::DeviceUpdateSingleLED(uint32_t led_idx)
{
    // An index past the last LED is ignored.
    if(led_idx < led_zone.size())
    {
        DeviceUpdateZoneLEDs(led_zone[led_idx]);
    }
}
