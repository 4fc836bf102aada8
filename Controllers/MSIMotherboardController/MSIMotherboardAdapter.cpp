/*
 * Holds the mode and header tables and the zone logic that the motherboard adapters share. Table
 * rows carry a mask of generations, so one list yields different modes and header names for each
 * board family. SetupMSIHeaderZones() stamps every LED with its header code, and FindMSILedZone()
 * uses that code to get from a flat LED index back to a zone. Read-back goes the other way, from
 * zone records into LED colours and mode settings. Zones and descriptors are paired by index, so
 * both must keep the same order.
 */
#include "MSIMotherboardAdapter.h"

#include "LogManager.h"
#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
// The three generations that share most effect rows; the 761-byte one is left out and gets only
// "Direct".
constexpr unsigned ALL_ZONE_RECORD = MSI_GEN_112 | MSI_GEN_162 | MSI_GEN_185;
constexpr uint32_t SPEED_MAX       = 2;
constexpr uint32_t SPEED_DEFAULT   = 1;
constexpr uint32_t BRIGHTNESS_MAX  = 10;
// Size, name, type, matrix map and segments configurable.
constexpr uint32_t HEADER_ZONE_FLAGS = ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE | ZONE_FLAG_MANUALLY_CONFIGURABLE_NAME |
                                       ZONE_FLAG_MANUALLY_CONFIGURABLE_TYPE |
                                       ZONE_FLAG_MANUALLY_CONFIGURABLE_MATRIX_MAP |
                                       ZONE_FLAG_MANUALLY_CONFIGURABLE_SEGMENTS;

struct ModeRow
{
    const char* name;
    int         code;
    uint32_t    flags;
    unsigned    generations;
};

// Row order is the order in which modes are listed. Names and codes repeat between generations
// ("Stack" is 8 on 112 and 162 but 36 on 185), yet within one generation each code occurs once,
// which keeps a lookup by code unambiguous. A new row must keep that true.
const ModeRow MODES[] = {
    {"Direct", MSI_DIRECT_MODE_CODE, 0x20, MSI_GEN_112 | MSI_GEN_185 | MSI_GEN_761},
    {"Direct", 1, 0x130, MSI_GEN_162},
    {"Static", 1, 0x130, MSI_GEN_112 | MSI_GEN_185},
    {"Breathing", 2, 0x131, ALL_ZONE_RECORD},
    {"Flashing", 3, 0x1B1, ALL_ZONE_RECORD},
    {"Double flashing", 4, 0x1B1, ALL_ZONE_RECORD},
    {"Lightning", 5, 0x131, ALL_ZONE_RECORD},
    {"Meteor", 7, 0x1B1, ALL_ZONE_RECORD},
    {"Stack", 8, 0x1B1, MSI_GEN_112 | MSI_GEN_162},
    {"Rainbow", 15, 0x1B1, MSI_GEN_112 | MSI_GEN_162},
    {"Color ring", 15, 0x191, MSI_GEN_185},
    {"Planetary", 16, 0x191, ALL_ZONE_RECORD},
    {"Double meteor", 17, 0x191, ALL_ZONE_RECORD},
    {"Energy", 18, 0x191, ALL_ZONE_RECORD},
    {"Blink", 19, 0x1B1, ALL_ZONE_RECORD},
    {"Clock", 20, 0x191, ALL_ZONE_RECORD},
    {"Color pulse", 21, 0x1B1, ALL_ZONE_RECORD},
    {"Color shift", 22, 0x191, ALL_ZONE_RECORD},
    {"Color wave", 23, 0x1B1, ALL_ZONE_RECORD},
    {"Marquee", 24, 0x131, ALL_ZONE_RECORD},
    {"Rainbow wave", 26, 0x191, ALL_ZONE_RECORD},
    {"Visor", 27, 0x1B1, ALL_ZONE_RECORD},
    {"Rainbow flashing", 29, 0x191, ALL_ZONE_RECORD},
    {"Rainbow double flashing", 30, 0x191, MSI_GEN_112 | MSI_GEN_162},
    {"Color ring double flashing", 35, 0x191, MSI_GEN_185},
    {"Stack", 36, 0x1B1, MSI_GEN_185},
    {"Fire", 38, 0x191, MSI_GEN_185},
};

struct HeaderRow
{
    const char* name;
    int         code;
    unsigned    generations;
};

// Each generation's order: 112 and 162 list JRGB before JRAINBOW; the 185-byte
// board names its onboard group "ONBOARD"; 761 has its own codes.
const HeaderRow HEADERS[] = {
    {"JRGB1", 1, ALL_ZONE_RECORD},
    {"JRGB2", 2, MSI_GEN_162 | MSI_GEN_185},
    {"JRAINBOW1", 8, ALL_ZONE_RECORD},
    {"JRAINBOW2", 9, MSI_GEN_162 | MSI_GEN_185},
    {"JRAINBOW3", 10, MSI_GEN_185},
    {"JCORSAIR", 11, ALL_ZONE_RECORD},
    {"PIPE1", 3, MSI_GEN_185},
    {"PIPE2", 4, MSI_GEN_185},
    {"Onboard LEDs", 13, MSI_GEN_112 | MSI_GEN_162},
    {"ONBOARD", 13, MSI_GEN_185},
    {"JAF", 24, MSI_GEN_761},
    {"JARGB 1", 25, MSI_GEN_761},
    {"JARGB 2", 26, MSI_GEN_761},
    {"JARGB 3", 27, MSI_GEN_761},
    {"IO Shield", 3, MSI_GEN_761},
};

mode MakeMode(const ModeRow& row)
{
    mode m;
    m.name           = row.name;
    m.value          = row.code;
    m.flags          = row.flags;
    // Modes with per-LED colour start in that colour mode; the others have no colours to set and
    // start as random.
    m.color_mode     = (row.flags & MODE_FLAG_HAS_PER_LED_COLOR) ? MODE_COLORS_PER_LED : MODE_COLORS_RANDOM;
    if(row.flags & MODE_FLAG_HAS_SPEED)
    {
        m.speed_min = 0;
        m.speed_max = SPEED_MAX;
        m.speed     = SPEED_DEFAULT;
    }
    m.brightness_max = BRIGHTNESS_MAX;
    m.brightness     = BRIGHTNESS_MAX;
    // Without the brightness flag the range collapses to 10..10, so the mode still carries full
    // brightness.
    m.brightness_min = (row.flags & MODE_FLAG_HAS_BRIGHTNESS) ? 0 : BRIGHTNESS_MAX;
    return m;
}

// Shown numbers start at 1: index 0 of "JARGB 1" becomes "JARGB 1, LED 1".
std::string LedName(const std::string& zone_name, unsigned index)
{
    return zone_name + ", LED " + std::to_string(index + 1);
}
}

std::vector<mode> MSIMotherboardModes(MSIGeneration generation, bool with_direct)
{
    std::vector<mode> modes;
    for(const ModeRow& row : MODES)
    {
        // The mask 0x7 of "Meteor" gives 4 against MSI_GEN_185 (0x4) and keeps the row, but 0
        // against MSI_GEN_761 (0x8) and drops it.
        if(!(row.generations & generation))
        {
            continue;
        }
        if(generation == MSI_GEN_185 && row.code == MSI_DIRECT_MODE_CODE && !with_direct)
        {
            continue;
        }
        modes.push_back(MakeMode(row));
    }
    return modes;
}

// Codes with no row for the generation are dropped silently, so the result can be shorter than
// zone_list and its indexes need not match that list.
std::vector<MSIZoneDescriptor> MSIZoneDescriptors(MSIGeneration generation, const std::vector<int>& zone_list)
{
    std::vector<MSIZoneDescriptor> out;
    for(int code : zone_list)
    {
        for(const HeaderRow& row : HEADERS)
        {
            // The code alone is not enough: 3 is "PIPE1" on the 185-byte boards but "IO Shield" on
            // the 761-byte ones.
            if((row.generations & generation) && row.code == code)
            {
                out.push_back({row.name, code});
                break;
            }
        }
    }
    return out;
}

MSIZoneRecord::Color ToMSIColor(rgb_color color)
{
    return {static_cast<uint8_t>(RGBGetRValue(color)), static_cast<uint8_t>(RGBGetGValue(color)),
            static_cast<uint8_t>(RGBGetBValue(color))};
}

rgb_color FromMSIColor(MSIZoneRecord::Color color)
{
    return ToRGBColor(color.red, color.green, color.blue);
}

// Adjusts the settings of the matching mode but does not make it the active one. An unknown mode
// code changes nothing.
void ApplyZoneStateToModes(std::vector<mode>& modes, const MSIZoneRecord::ZoneState& state)
{
    int index = ModeIndexOfValue(modes, state.mode);
    if(index < 0)
    {
        return;
    }
    mode& m = modes[static_cast<std::size_t>(index)];
    if(m.flags & MODE_FLAG_HAS_SPEED)
    {
        // A record speed of 5 becomes 2, the top of the table's range.
        m.speed = std::clamp<uint32_t>(state.speed, m.speed_min, m.speed_max);
    }
    if(m.flags & MODE_FLAG_HAS_BRIGHTNESS)
    {
        m.brightness = std::clamp<uint32_t>(state.brightness, m.brightness_min, m.brightness_max);
    }
    // Works one way only: a record without the random bit leaves the mode's colour choice as it
    // was.
    if(state.random && (m.flags & (MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_RANDOM_COLOR)))
    {
        m.color_mode = MODE_COLORS_RANDOM;
    }
}

// Can be called again after a resize: existing zones are updated in place so that the user's
// settings survive, while the LED list is rebuilt from scratch. The three callbacks in rules must
// be set, as they are called without a check.
int SetupMSIHeaderZones(std::vector<zone>& zones, std::vector<led>& leds,
                        const std::vector<MSIZoneDescriptor>& descriptors, const MSIHeaderZoneRules& rules)
{
    leds.clear();
    // Has to be read before resize() below, which would make the vector non-empty. Default flags
    // are written only on the first call, because writing them again would erase the marks of what
    // the user configured.
    bool first_call = zones.empty();
    zones.resize(descriptors.size());
    int last_resizable = 0;

    for(std::size_t i = 0; i < descriptors.size(); i++)
    {
        const MSIZoneDescriptor& d = descriptors[i];
        zone&                    z = zones[i];
        unsigned                 n = rules.led_count(d.code);
        // Taken before the flags are touched; it decides below whether the stored LED count is
        // kept or reset to 0.
        bool configured_size       = (z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE) != 0;

        z.name = d.name;
        if(rules.resizable(d.code))
        {
            z.leds_min = 0;
            if(rules.effects_only)
            {
                z.type     = ZONE_TYPE_SINGLE;
                z.leds_max = rules.effects_only_max;
                if(first_call)
                {
                    z.flags = ZONE_FLAG_RESIZE_EFFECTS_ONLY;
                }
            }
            else
            {
                z.leds_max = n;
                if(first_call)
                {
                    z.flags = HEADER_ZONE_FLAGS;
                }
                // A type or matrix map chosen by the user is left alone; otherwise both return to
                // their defaults on each rebuild.
                if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_TYPE))
                {
                    z.type = ZONE_TYPE_LINEAR;
                }
                if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP))
                {
                    z.matrix_map.Set(0, 0, nullptr);
                }
            }
            // A configured size comes from the user: keep it inside the header's range.
            z.leds_count   = configured_size ? std::min(z.leds_count, z.leds_max) : 0;
            last_resizable = d.code;
        }
        else
        {
            z.type       = ZONE_TYPE_SINGLE;
            // Clearing the flags and setting minimum, maximum and count to n makes the zone fixed
            // in size.
            z.flags      = 0;
            z.leds_min   = n;
            z.leds_max   = n;
            z.leds_count = n;
        }
        // Reports the count after clamping, so both sides agree: with n = 120 and a configured
        // count of 200, zone and controller both get 120.
        rules.set_led_count(d.code, z.leds_count);

        uint32_t value = static_cast<uint32_t>(d.code);
        if(z.flags & ZONE_FLAG_RESIZE_EFFECTS_ONLY)
        {
            // The whole header is one LED here: a count of 40 still adds a single entry named
            // after the zone, and a count of 0 adds none.
            if(z.leds_count != 0)
            {
                leds.push_back({z.name, value});
            }
            continue;
        }
        for(unsigned k = 0; k < z.leds_count; k++)
        {
            // All LEDs of a header share its code as value; their position within the zone comes
            // from their index.
            leds.push_back({LedName(z.name, k), value});
        }
    }
    return last_resizable;
}

// The negative check comes before the cast, which would otherwise turn -1 into a huge index. The
// pointer refers into device.modes and is valid only while that vector is unchanged.
const mode* MSIActiveMode(const RGBController& device)
{
    if(device.active_mode < 0 || static_cast<std::size_t>(device.active_mode) >= device.modes.size())
    {
        return nullptr;
    }
    return &device.modes[static_cast<std::size_t>(device.active_mode)];
}

// Gives false when there is no valid active mode.
bool MSISaveFlag(const RGBController& device)
{
    const mode* m = MSIActiveMode(device);
    return m && (m->flags & MSI_SAVE_FLAG);
}

void ReadBackMSIZoneState(RGBController& device, const std::vector<MSIZoneDescriptor>& descriptors,
                          const MSIZoneStateReader& read)
{
    for(std::size_t z = 0; z < device.zones.size() && z < descriptors.size(); z++)
    {
        std::optional<MSIZoneRecord::ZoneState> state = read(descriptors[z].code);
        // A failed read skips just this zone and keeps its colours; a zone without a colour array
        // has nowhere to store them.
        if(!state || !device.zones[z].colors)
        {
            continue;
        }
        for(uint32_t i = 0; i < device.GetLEDsInZoneUnlocked(static_cast<uint32_t>(z)); i++)
        {
            device.zones[z].colors[i] = FromMSIColor(state->color1);
        }
    }
    if(descriptors.empty())
    {
        return;
    }
    // Reads the first record again, since the loop above keeps no state.
    if(std::optional<MSIZoneRecord::ZoneState> first = read(descriptors.front().code))
    {
        ApplyZoneStateToModes(device.modes, *first);
    }
}

void ForEachLedLastFirst(RGBController& device, std::size_t zone_idx,
                         const std::function<void(std::size_t, uint32_t)>& update)
{
    // Counts from n down to 1 and passes i - 1, because an unsigned i >= 0 test would never end.
    // An empty zone makes no calls.
    for(uint32_t i = device.GetLEDsInZoneUnlocked(static_cast<uint32_t>(zone_idx)); i > 0; i--)
    {
        update(zone_idx, i - 1);
    }
}

std::optional<std::pair<std::size_t, uint32_t>> FindMSILedZone(RGBController& device,
                                                              const std::vector<MSIZoneDescriptor>& descriptors,
                                                              uint32_t led_idx, const std::string& device_name)
{
    if(led_idx >= device.leds.size())
    {
        return std::nullopt;
    }
    uint32_t code = device.leds[led_idx].value;
    for(std::size_t z = 0; z < descriptors.size() && z < device.zones.size(); z++)
    {
        // The start_idx test keeps the subtraction below from wrapping. An LED at 7 in a zone
        // starting at 5 gives index 2.
        if(static_cast<uint32_t>(descriptors[z].code) == code && led_idx >= device.zones[z].start_idx)
        {
            return std::make_pair(z, led_idx - device.zones[z].start_idx);
        }
    }
    LOG_DEBUG("[%s]: could not find zone for type %d", device_name.c_str(), static_cast<int>(code));
    return std::nullopt;
}
