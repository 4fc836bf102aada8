#include "RGBControllerHelpers.h"

#include "RGBController.h"

#include <algorithm>

mode MakeMode(const ModeSpec& spec, const ModeRanges& ranges)
{
    mode m;
    m.name       = spec.name;
    m.value      = spec.value;
    m.flags      = spec.flags;
    m.direction  = spec.direction;
    m.color_mode = spec.color_mode;
    if((spec.flags & MODE_FLAG_HAS_SPEED) || ranges.speed.always)
    {
        m.speed_min = ranges.speed.min;
        m.speed_max = ranges.speed.max;
        m.speed     = ranges.speed.value;
    }
    if((spec.flags & MODE_FLAG_HAS_BRIGHTNESS) || ranges.brightness.always)
    {
        m.brightness_min = ranges.brightness.min;
        m.brightness_max = ranges.brightness.max;
        m.brightness     = ranges.brightness.value;
    }
    if((spec.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR) || spec.color_range_always)
    {
        m.colors_min = spec.colors_min;
        m.colors_max = spec.colors_max;
        m.colors.assign(spec.color_slots, 0);
    }
    return m;
}

void AppendModes(std::vector<mode>& modes, std::span<const ModeSpec> specs, const ModeRanges& ranges)
{
    for(const ModeSpec& spec : specs)
    {
        modes.push_back(MakeMode(spec, ranges));
    }
}

void AppendModes(std::vector<mode>& modes, std::span<const SpeedModeSpec> rows, const ModeRange& brightness)
{
    for(const SpeedModeSpec& row : rows)
    {
        modes.push_back(MakeMode(row.spec, {.speed = row.speed, .brightness = brightness}));
    }
}

mode MakeDirectMode(int32_t value)
{
    mode m;
    m.name       = "Direct";
    m.value      = value;
    m.flags      = MODE_FLAG_HAS_PER_LED_COLOR;
    m.color_mode = MODE_COLORS_PER_LED;
    return m;
}

int ModeIndexOfValue(const std::vector<mode>& modes, int32_t value, int fallback)
{
    for(size_t i = 0; i < modes.size(); i++)
    {
        if(modes[i].value == value)
        {
            return static_cast<int>(i);
        }
    }
    return fallback;
}

rgb_color ModeColorOrBlack(const mode& m, std::size_t n)
{
    return n < m.colors.size() ? m.colors[n] : 0;
}

namespace
{
void SetupFixedZone(zone& z, const LinearZoneSpec& spec)
{
    z.name       = spec.name;
    z.type       = ZONE_TYPE_LINEAR;
    z.leds_min   = spec.leds_count;
    z.leds_max   = spec.leds_count;
    z.leds_count = spec.leds_count;
}

void SetupResizableZone(zone& z, const LinearZoneSpec& spec, bool first_setup)
{
    z.leds_min = spec.leds_min;
    z.leds_max = spec.leds_max;
    if(first_setup)
    {
        z.flags = ZONE_FLAGS_USER_CONFIGURABLE;
    }
    if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_NAME))
    {
        z.name = spec.name;
    }
    if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE))
    {
        z.leds_count = spec.leds_count;
    }
    // A configured size past the header's limit is held to it.
    if(spec.held_to_max)
    {
        z.leds_count = std::min(z.leds_count, z.leds_max);
    }
    else if(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE)
    {
        z.leds_count = std::min(z.leds_count, spec.leds_kept_max);
    }
    if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_TYPE))
    {
        z.type = ZONE_TYPE_LINEAR;
    }
    if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP))
    {
        z.matrix_map.Set(0, 0, nullptr);
    }
}
}

void SetupLinearZones(RGBController& device, const std::vector<LinearZoneSpec>& specs)
{
    device.leds.clear();
    device.colors.clear();

    bool first_setup = device.zones.empty();
    device.zones.resize(specs.size());
    for(std::size_t zone_idx = 0; zone_idx < specs.size(); zone_idx++)
    {
        zone&                 z    = device.zones[zone_idx];
        const LinearZoneSpec& spec = specs[zone_idx];
        if(spec.resizable)
        {
            SetupResizableZone(z, spec, first_setup);
        }
        else
        {
            SetupFixedZone(z, spec);
        }
        for(uint32_t led_idx = 0; led_idx < z.leds_count; led_idx++)
        {
            led new_led;
            new_led.name  = z.name + ", LED " + std::to_string(led_idx + spec.first_led_number);
            new_led.value = spec.led_value;
            device.leds.push_back(new_led);
        }
    }

    device.SetupColors();
}

void SetupSingleRGBLightZone(RGBController& device)
{
    SetupFixedZones(device, {{"RGB Light", ZONE_TYPE_SINGLE, {{"RGB Light", 0}}}});
}

std::vector<uint32_t> LEDZoneIndices(const std::vector<zone>& zones)
{
    std::vector<uint32_t> out;
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        out.insert(out.end(), zones[zone_idx].leds_count, zone_idx);
    }
    return out;
}

void SetupFixedZones(RGBController& device, const std::vector<FixedZoneSpec>& specs)
{
    device.leds.clear();
    device.colors.clear();
    device.zones.clear();
    for(const FixedZoneSpec& spec : specs)
    {
        zone z;
        z.name       = spec.name;
        z.type       = spec.type;
        z.leds_count = static_cast<uint32_t>(spec.leds.size());
        z.leds_min   = z.leds_count;
        z.leds_max   = z.leds_count;
        device.zones.push_back(z);
        device.leds.insert(device.leds.end(), spec.leds.begin(), spec.leds.end());
    }
    device.SetupColors();
}

std::vector<led> NumberedLEDs(const std::string& prefix, uint32_t count, uint32_t first)
{
    std::vector<led> out(count);
    for(uint32_t i = 0; i < count; i++)
    {
        out[i].name = prefix + std::to_string(first + i);
    }
    return out;
}

const mode* ActiveModeOf(const RGBController& device)
{
    if(device.active_mode < 0 || static_cast<std::size_t>(device.active_mode) >= device.modes.size())
    {
        return nullptr;
    }
    return &device.modes[static_cast<std::size_t>(device.active_mode)];
}
