/*
 * Presents the controller's channels to the program as zones, LEDs and accessory segments, and
 * lists the hardware modes. The constructor copies the identity strings, builds the zones from the
 * LED counts the controller has already read, and adds the modes last. Naming depends on the
 * product id, since the Kraken X3 models label their channels by part. The controller must outlive
 * the base class's shutdown, which sets the order in the destructor.
 */
#include "RGBController_NZXTHue2.h"

#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
// Lies outside the effect values below, which run from 0 to 13, so Direct cannot be mistaken for
// one of them.
constexpr int32_t DIRECT_MODE_VALUE = 0xFFFF;

// The Kraken X3 and its RGB variant name their channels after the parts.
constexpr uint16_t KRAKEN_X3_PID     = 0x2007;
constexpr uint16_t KRAKEN_X3_RGB_PID = 0x2014;

constexpr ModeRanges HUE2_RANGES{.speed = {0, 4, 2}};

// List position and mode value are separate: "Rainbow Flow" comes last but has value 11, and 10 is
// not used. Code must compare values, not positions in this table.
constexpr ModeSpec HUE2_MODES[] = {
    {"Static",        0,  0x40, MODE_COLORS_MODE_SPECIFIC, 0, 1},
    {"Fading",        1,  0x41, MODE_COLORS_MODE_SPECIFIC, 0, 8},
    {"Rainbow Wave",  2,  0x03, MODE_COLORS_NONE,          MODE_DIRECTION_RIGHT},
    {"Marquee",       3,  0x43, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 1},
    {"Cover Marquee", 4,  0x43, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 8},
    {"Alternating",   5,  0x43, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 2},
    {"Pulsing",       6,  0x41, MODE_COLORS_MODE_SPECIFIC, 0, 8},
    {"Breathing",     7,  0x61, MODE_COLORS_MODE_SPECIFIC, 0, 8},
    {"Candle",        8,  0x41, MODE_COLORS_MODE_SPECIFIC, 0, 8},
    {"Starry Night",  9,  0x41, MODE_COLORS_MODE_SPECIFIC, 0, 1},
    {"Super Rainbow", 12, 0x03, MODE_COLORS_NONE,          MODE_DIRECTION_RIGHT},
    {"Rainbow Pulse", 13, 0x03, MODE_COLORS_NONE,          MODE_DIRECTION_RIGHT},
    {"Rainbow Flow",  11, 0x03, MODE_COLORS_NONE,          MODE_DIRECTION_RIGHT},
};

// Segment names by accessory type; null: the slot adds no segment.
const char* AccessoryName(uint32_t type)
{
    // The accessory id is the index, so the null entries must stay to keep later names in place:
    // 0x13 is entry 19, "F120 fan (120mm)". Ids past the end get null as well.
    static const char* const NAMES[] = {
        nullptr,
        "Hue 1 strip",
        "Aer 1 fan",
        nullptr,
        "Hue 2 strip (10 LEDs)",
        "Hue 2 strip (8 LEDs)",
        "Hue 2 strip (6 LEDs)",
        nullptr,
        "Hue 2 Cable Comb (14 LEDs)",
        "Hue 2 Underglow (300mm) (15 LEDs)",
        "Hue 2 Underglow (200mm) (10 LEDs)",
        "Aer 2 fan (120mm)",
        "Aer 2 fan (140mm)",
        nullptr,
        nullptr,
        nullptr,
        "Kraken X3 ring",
        "Kraken X3 logo",
        nullptr,
        "F120 fan (120mm)",
        "F140 fan (140mm)",
        "F120 Duo fan (120mm)",
        "F140 Duo fan (140mm)",
        "F120 Core fan (120mm)",
        "F140 Core fan (140mm)",
        "F120 Core fan case version (120mm)",
        nullptr,
        nullptr,
        "F280 Core fan case version (280mm)",
        "F360 Core fan case version (360mm)",
        "Kraken Elite Ring",
        "F420 Core fan case version",
    };
    return type < std::size(NAMES) ? NAMES[type] : nullptr;
}

// With numbered false the prefix is the whole LED name, as for the Kraken's "Logo LED".
struct ChannelNames
{
    std::string zone;
    std::string led_prefix;    // followed by the LED's number
    bool        numbered = true;
};

// Channel numbers shown to the user start at 1, so channel 0 of an ordinary hub becomes "Hue 2
// Channel 1". A Kraken X3 channel past the three known parts falls back to a numbered name.
ChannelNames NamesOf(uint16_t pid, uint32_t channel)
{
    std::string n = std::to_string(channel + 1);
    if(pid != KRAKEN_X3_PID && pid != KRAKEN_X3_RGB_PID)
    {
        return {"Hue 2 Channel " + n, "Hue 2 Channel " + n + ", LED "};
    }
    switch(channel)
    {
    case 0:  return {"RGB Header", "RGB Header - LED "};
    case 1:  return {"Ring", "Ring LED "};
    case 2:  return {"Logo", "Logo LED", false};
    default: return {"Channel " + n, "Channel " + n + " - LED "};
    }
}
}

RGBController_NZXTHue2::RGBController_NZXTHue2(NZXTHue2Controller* controller_ptr)
    : NZXTChannelAdapter(controller_ptr, DIRECT_MODE_VALUE)
{
    name        = controller->GetName();
    vendor      = "NZXT";
    type        = DEVICE_TYPE_LEDSTRIP;
    description = "NZXT Hue 2 Device";
    version     = controller->GetFirmwareVersion();
    location    = controller->GetLocation();
    serial      = controller->GetSerial();

    // Comes before the modes because per-zone mode lists can be filled only for zones that exist.
    SetupZones();

    AddModes(HUE2_MODES, HUE2_RANGES);
}

RGBController_NZXTHue2::~RGBController_NZXTHue2()
{
    Shutdown();
    controller.reset();
}

// Works in three passes: zone sizes, then LEDs, then segments, with the colours set up once all of
// these are final.
void RGBController_NZXTHue2::SetupZones()
{
    leds.clear();
    const uint32_t channels = controller->GetNumRGBChannels();
    zones.resize(channels);

    for(uint32_t i = 0; i < channels; i++)
    {
        zone& z = zones[i];
        z.name     = NamesOf(controller->GetProductID(), i).zone;
        z.type     = ZONE_TYPE_LINEAR;
        z.leds_min = 0;
        z.leds_max = NZXTHue2Controller::MAX_LEDS_PER_CHANNEL;
        // The LED reports carry 40 LEDs: accessories past them stay dark.
        z.leds_count = std::min(controller->channel_led_counts[i], z.leds_max);
        z.segments.clear();
    }

    for(uint32_t i = 0; i < channels; i++)
    {
        ChannelNames names = NamesOf(controller->GetProductID(), i);
        for(uint32_t n = 1; n <= zones[i].leds_count; n++)
        {
            // LEDs are added channel by channel, so each zone's LEDs are contiguous. The second
            // field records the channel, which DeviceUpdateSingleLED later uses to find the zone.
            leds.push_back({names.numbered ? names.led_prefix + std::to_string(n) : names.led_prefix, i});
        }
    }

    for(uint32_t i = 0; i < channels; i++)
    {
        zone&    z     = zones[i];
        uint32_t start = 0;
        for(uint32_t slot = 0; slot < NZXTHue2Controller::ACCESSORIES_PER_CHANNEL; slot++)
        {
            const char* segment_name = AccessoryName(controller->accessory_types[i][slot]);
            // An unnamed slot adds no segment. The second test also keeps the subtraction below
            // from wrapping around once the zone is full.
            if(!segment_name || start >= z.leds_count)
            {
                continue;
            }
            segment s;
            s.name       = segment_name;
            s.type       = ZONE_TYPE_LINEAR;
            s.start_idx  = start;
            // The last segment may be cut short. Two 24-LED accessories total 48 but the zone
            // holds 40, so the segments get 24 and min(24, 40 - 24) = 16 LEDs.
            s.leds_count = std::min(controller->accessory_led_counts[i][slot], z.leds_count - start);
            z.segments.push_back(s);
            start += s.leds_count;
        }
    }

    SetupColors();
}

// The LED reports always carry a channel's colours from its first LED, so changing one LED resends
// its whole zone.
void RGBController_NZXTHue2::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx < leds.size())
    {
        DeviceUpdateZoneLEDs(leds[led_idx].value);
    }
}
