#include "RGBController_Lenovo_Gen7_8.h"

#include "Controllers/LenovoControllers/LenovoZones.h"
#include "LogManager.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr int32_t  EFFECT_SCREW_RAINBOW = 1;
constexpr int32_t  EFFECT_RIPPLE        = 8;
constexpr int32_t  EFFECT_STATIC        = 11;
constexpr int32_t  EFFECT_TYPE_LIGHTING = 12;
constexpr int32_t  EFFECT_DIRECT        = 13;

constexpr uint32_t BRIGHTNESS_MAX       = 9;
constexpr uint32_t MODE_COLOR_SLOTS     = 4;
// Red 0x00, green 0xF5, blue 0xFF: the colour the device starts its effects with.
constexpr rgb_color DEFAULT_EFFECT_COLOR = ToRGBColor(0x00, 0xF5, 0xFF);

// Wire values of the effect colour type, direction and spin.
constexpr uint8_t COLOR_TYPE_NONE   = 0;
constexpr uint8_t COLOR_TYPE_RANDOM = 1;
constexpr uint8_t COLOR_TYPE_LISTED = 2;
constexpr uint8_t WIRE_UP = 1, WIRE_DOWN = 2, WIRE_LEFT = 3, WIRE_RIGHT = 4;
constexpr uint8_t SPIN_RIGHT = 1, SPIN_LEFT = 2;

constexpr uint16_t PID_LEGION_5_GEN_10 = 0xC195;

// The update thread runs the mode hook with the data lock shared and the
// device mutex held; the hook's writes to modes, colours and the active mode
// need the data lock exclusive. The data lock comes before the device mutex,
// so both are let go and taken again, and the other way back at the end.
class ExclusiveInHook
{
public:
    explicit ExclusiveInHook(RGBController& device) : device(device)
    {
        device.device_mutex.unlock();
        device.access_mutex.unlock_shared();
        device.access_mutex.lock();
        device.device_mutex.lock();
    }
    ~ExclusiveInHook()
    {
        device.device_mutex.unlock();
        device.access_mutex.unlock();
        device.access_mutex.lock_shared();
        device.device_mutex.lock();
    }
    ExclusiveInHook(const ExclusiveInHook&)            = delete;
    ExclusiveInHook& operator=(const ExclusiveInHook&) = delete;

private:
    RGBController& device;
};

constexpr uint16_t PID_LEGION_7_GEN_7  = 0xC978;
constexpr uint16_t PID_LEGION_7_GEN_10 = 0xC197;

struct Gen7_8ModeRow
{
    ModeSpec spec;
    bool     on_24_zone;
};

// Modes with mode-specific colours take one to four and start with
// DEFAULT_EFFECT_COLOR and three black ones.
const Gen7_8ModeRow GEN7_8_MODES[] = {
    {{"Screw Rainbow", 1, 0x213, MODE_COLORS_NONE, MODE_DIRECTION_RIGHT}, true},
    {{"Rainbow Wave", 2, 0x217, MODE_COLORS_NONE, MODE_DIRECTION_RIGHT}, true},
    {{"Color Change", 3, 0x2D1, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, MODE_COLOR_SLOTS, MODE_COLOR_SLOTS}, true},
    {{"Color Pulse", 4, 0x2D1, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, MODE_COLOR_SLOTS, MODE_COLOR_SLOTS}, true},
    {{"Color Wave", 5, 0x2D7, MODE_COLORS_RANDOM, MODE_DIRECTION_RIGHT, MODE_COLOR_SLOTS, MODE_COLOR_SLOTS}, true},
    {{"Smooth", 6, 0x2D1, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, MODE_COLOR_SLOTS, MODE_COLOR_SLOTS}, true},
    {{"Rain", 7, 0x2D1, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, MODE_COLOR_SLOTS, MODE_COLOR_SLOTS}, false},
    {{"Ripple", 8, 0x2D1, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, MODE_COLOR_SLOTS, MODE_COLOR_SLOTS}, false},
    {{"Audio Bounce Lighting", 9, 0x10, MODE_COLORS_NONE, 0}, false},
    {{"Audio Ripple Lighting", 10, 0x10, MODE_COLORS_NONE, 0}, false},
    {{"Static", 11, 0x2B0, MODE_COLORS_PER_LED, 0}, true},
    {{"Type Lighting", 12, 0x2D1, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, MODE_COLOR_SLOTS, MODE_COLOR_SLOTS}, false},
    {{"Direct", 13, 0x30, MODE_COLORS_PER_LED, 0}, false},
};

// Every mode with a speed has 1 to 3; every mode has a brightness.
const ModeRanges GEN7_8_RANGES = {.speed = {1, 3, 2}, .brightness = {0, BRIGHTNESS_MAX, 0, true}};

struct Gen7_8Description
{
    uint16_t    pid;
    const char* text;
};

constexpr Gen7_8Description GEN7_8_DESCRIPTIONS[] = {
    {0xC977, "Lenovo Legion 7 Slim Generation 7"}, {0xC978, "Lenovo Legion 7 Generation 7"},
    {0xC987, "Lenovo Legion 7 Slim Generation 8"}, {0xC988, "Lenovo Legion 7 Generation 8"},
    {0xC997, "Lenovo Legion 7 Generation 9"},      {0xC998, "Lenovo Legion 7 Generation 9"},
    {0xC195, "Lenovo Legion 5 Gen 10"},            {0xC197, "Lenovo Legion 7 Generation 10"},
};

const char* DescriptionOf(uint16_t pid)
{
    for(const Gen7_8Description& d : GEN7_8_DESCRIPTIONS)
    {
        if(d.pid == pid)
        {
            return d.text;
        }
    }
    return "";
}

mode MakeGen7_8Mode(const Gen7_8ModeRow& row)
{
    mode m = MakeMode(row.spec, GEN7_8_RANGES);
    if(!m.colors.empty())
    {
        m.colors[0] = DEFAULT_EFFECT_COLOR;
    }
    return m;
}

std::vector<const LenovoZoneInfo*> ZoneSetOf(uint16_t pid)
{
    switch(pid)
    {
    case PID_LEGION_5_GEN_10:
        return {&Legion24ZoneKeyboardZone};
    case PID_LEGION_7_GEN_7:
        return {&LegionGen7_8KeyboardZone, &LegionGen7_8NeonZone, &LegionGen7_8LogoZone, &LegionGen7_8Vent8Zone};
    case PID_LEGION_7_GEN_10:
        return {&LegionGen7_8KeyboardZone, &LegionGen7_8NeonZone, &LegionGen7_8LogoZone, &LegionGen7_8Vent18Zone};
    default:
        return {&LegionGen7_8KeyboardZone, &LegionGen7_8NeonZone};
    }
}

// Direction and spin of an effect from the mode's direction: the screw
// effect turns, the others move.
void PutDirection(LenovoGen7_8Effect& e, const mode& m)
{
    const bool screw = m.value == EFFECT_SCREW_RAINBOW;
    switch(m.direction)
    {
    case MODE_DIRECTION_LEFT:
        if(screw)
        {
            e.spin = SPIN_LEFT;
        }
        else
        {
            e.direction = WIRE_LEFT;
        }
        break;
    case MODE_DIRECTION_RIGHT:
        if(screw)
        {
            e.spin = SPIN_RIGHT;
        }
        else
        {
            e.direction = WIRE_RIGHT;
        }
        break;
    case MODE_DIRECTION_UP: e.direction = WIRE_UP; break;
    case MODE_DIRECTION_DOWN: e.direction = WIRE_DOWN; break;
    default: break;
    }
}

void PutColors(LenovoGen7_8Effect& e, const mode& m, rgb_color key)
{
    switch(m.color_mode)
    {
    case MODE_COLORS_PER_LED:
        e.color_type = COLOR_TYPE_LISTED;
        e.colors     = {key};
        break;
    case MODE_COLORS_MODE_SPECIFIC:
        e.color_type = COLOR_TYPE_LISTED;
        std::copy_if(m.colors.begin(), m.colors.end(), std::back_inserter(e.colors), [](rgb_color c) { return c != 0; });
        if(e.colors.empty())
        {
            e.colors = {DEFAULT_EFFECT_COLOR};
        }
        break;
    case MODE_COLORS_RANDOM:
        e.color_type = COLOR_TYPE_RANDOM;
        break;
    default:
        e.color_type = COLOR_TYPE_NONE;
        break;
    }
}

// LEDs of one colour, in LED order.
struct ColorGroup
{
    rgb_color             key;
    std::vector<uint16_t> led_values;
};
}

const LenovoLed Legion24ZoneKeyboardLeds[24] = {
    {1, "Zone R1C1"},  {2, "Zone R1C2"},  {3, "Zone R1C3"},  {4, "Zone R1C4"},  {5, "Zone R1C5"},  {6, "Zone R1C6"},
    {7, "Zone R2C1"},  {8, "Zone R2C2"},  {9, "Zone R2C3"},  {10, "Zone R2C4"}, {11, "Zone R2C5"}, {12, "Zone R2C6"},
    {13, "Zone R3C1"}, {14, "Zone R3C2"}, {15, "Zone R3C3"}, {16, "Zone R3C4"}, {17, "Zone R3C5"}, {18, "Zone R3C6"},
    {19, "Zone R4C1"}, {20, "Zone R4C2"}, {21, "Zone R4C3"}, {22, "Zone R4C4"}, {23, "Zone R4C5"}, {24, "Zone R4C6"},
};

namespace
{
constexpr uint32_t LEGION_24_ZONE_MAP[4 * 6] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
};
}

const LenovoZoneInfo Legion24ZoneKeyboardZone = {
    "Keyboard (24-zone)", ZONE_TYPE_MATRIX, 0, 4, 6, LEGION_24_ZONE_MAP, Legion24ZoneKeyboardLeds, 0, 23};

const rgb_color Gen7_8Palette[24] = {
    ToRGBColor(0, 0, 255),    ToRGBColor(255, 255, 0),  ToRGBColor(0, 255, 255),  ToRGBColor(255, 0, 0),
    ToRGBColor(0, 255, 0),    ToRGBColor(255, 0, 255),  ToRGBColor(0, 127, 255),  ToRGBColor(255, 127, 0),
    ToRGBColor(0, 255, 127),  ToRGBColor(255, 0, 127),  ToRGBColor(127, 0, 255),  ToRGBColor(127, 255, 0),
    ToRGBColor(0, 215, 255),  ToRGBColor(255, 85, 0),   ToRGBColor(0, 255, 85),   ToRGBColor(85, 0, 255),
    ToRGBColor(255, 191, 0),  ToRGBColor(255, 0, 191),  ToRGBColor(0, 59, 255),   ToRGBColor(59, 255, 0),
    ToRGBColor(255, 0, 59),   ToRGBColor(147, 20, 255), ToRGBColor(147, 255, 20), ToRGBColor(255, 20, 147),
};

LenovoRGBController_Gen7_8::LenovoRGBController_Gen7_8(LenovoUSBController_Gen7_8* controller_ptr)
    : controller(controller_ptr)
{
    const uint16_t pid = controller->GetProductId();
    for(const Gen7_8ModeRow& row : GEN7_8_MODES)
    {
        if(row.on_24_zone || pid != PID_LEGION_5_GEN_10)
        {
            modes.push_back(MakeGen7_8Mode(row));
        }
    }

    name        = controller->GetName();
    vendor      = "Lenovo";
    type        = DEVICE_TYPE_KEYBOARD;
    description = DescriptionOf(pid);

    current_brightness = controller->GetBrightness();
    current_profile    = controller->GetCurrentProfile();
    for(mode& m : modes)
    {
        m.brightness = current_brightness;
    }

    SetupZones();

    active_mode = std::max(0, ModeIndexOfValue(modes, EFFECT_STATIC));
    LoadProfileFromDevice();
    last_mode = active_mode;
}

LenovoRGBController_Gen7_8::~LenovoRGBController_Gen7_8()
{
    Shutdown();
    controller.reset();
}

void LenovoRGBController_Gen7_8::SetupZones()
{
    for(const LenovoZoneInfo* record : ZoneSetOf(controller->GetProductId()))
    {
        const std::size_t first = leds.size();
        AppendLenovoZone(*this, *record, "[Lenovo Gen7/8 Controller]");
        for(std::size_t i = first; i < leds.size(); i++)
        {
            led_index_of[leds[i].value] = static_cast<uint32_t>(i);
        }
    }
    SetupColors();
}

bool LenovoRGBController_Gen7_8::IsDirect(int mode_idx) const
{
    return mode_idx >= 0 && static_cast<std::size_t>(mode_idx) < modes.size() && modes[mode_idx].value == EFFECT_DIRECT;
}

std::vector<LenovoGen7_8Effect> LenovoRGBController_Gen7_8::BuildEffects() const
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return {};
    }
    const std::size_t count = std::min(leds.size(), colors.size());

    std::vector<LenovoGen7_8Effect> effects;
    if(controller->GetProductId() == PID_LEGION_5_GEN_10 && m->value == EFFECT_STATIC && m->color_mode == MODE_COLORS_RANDOM)
    {
        for(std::size_t i = 0; i < leds.size(); i++)
        {
            LenovoGen7_8Effect e;
            e.effect_id  = EFFECT_STATIC;
            e.speed      = static_cast<uint8_t>(m->speed);
            e.color_type = COLOR_TYPE_LISTED;
            e.colors     = {Gen7_8Palette[i % std::size(Gen7_8Palette)]};
            e.led_values = {static_cast<uint16_t>(leds[i].value)};
            effects.push_back(e);
        }
        return effects;
    }

    std::vector<ColorGroup> groups;
    if(m->color_mode == MODE_COLORS_PER_LED && m->value != EFFECT_DIRECT)
    {
        for(std::size_t i = 0; i < count; i++)
        {
            auto group = std::find_if(groups.begin(), groups.end(), [&](const ColorGroup& g) { return g.key == colors[i]; });
            if(group == groups.end())
            {
                group = groups.insert(groups.end(), ColorGroup{colors[i], {}});
            }
            group->led_values.push_back(static_cast<uint16_t>(leds[i].value));
        }
    }
    else
    {
        std::size_t first = 0;
        std::size_t last  = leds.size();
        if(m->value == EFFECT_RIPPLE || m->value == EFFECT_TYPE_LIGHTING)
        {
            // Only the keys take these; the last zone of that name counts.
            first = last = 0;
            for(const zone& z : zones)
            {
                if(z.name == "Keyboard")
                {
                    first = std::min<std::size_t>(z.start_idx, leds.size());
                    last  = std::min<std::size_t>(first + z.leds_count, leds.size());
                }
            }
        }
        ColorGroup all{0, {}};
        for(std::size_t i = first; i < last; i++)
        {
            all.led_values.push_back(static_cast<uint16_t>(leds[i].value));
        }
        if(!all.led_values.empty())
        {
            groups.push_back(all);
        }
    }

    for(const ColorGroup& g : groups)
    {
        // Black LEDs are left out, unless everything is black.
        if(g.key == 0 && groups.size() > 1)
        {
            continue;
        }
        LenovoGen7_8Effect e;
        e.effect_id  = static_cast<uint8_t>(m->value);
        e.speed      = static_cast<uint8_t>(m->speed);
        PutDirection(e, *m);
        PutColors(e, *m, g.key);
        e.led_values = g.led_values;
        effects.push_back(e);
    }
    return effects;
}

void LenovoRGBController_Gen7_8::LoadProfileFromDevice()
{
    const std::vector<LenovoGen7_8Effect> effects = controller->GetProfileEffects(current_profile);
    if(effects.empty() || modes.empty())
    {
        return;
    }
    const LenovoGen7_8Effect& first    = effects.front();
    const int                 mode_idx = ModeIndexOfValue(modes, first.effect_id);
    if(mode_idx < 0)
    {
        return;
    }
    mode& m = modes[mode_idx];
    if(first.color_type == COLOR_TYPE_RANDOM)
    {
        m.color_mode = MODE_COLORS_RANDOM;
    }
    else if(first.color_type == COLOR_TYPE_LISTED)
    {
        m.color_mode = (m.flags & MODE_FLAG_HAS_PER_LED_COLOR) ? MODE_COLORS_PER_LED : MODE_COLORS_MODE_SPECIFIC;
    }
    else
    {
        m.color_mode = MODE_COLORS_NONE;
    }

    if(m.color_mode == MODE_COLORS_PER_LED)
    {
        std::fill(colors.begin(), colors.end(), 0);
        for(const LenovoGen7_8Effect& e : effects)
        {
            if(e.colors.empty())
            {
                continue;
            }
            for(uint16_t value : e.led_values)
            {
                auto found = led_index_of.find(value);
                if(found != led_index_of.end() && found->second < colors.size())
                {
                    colors[found->second] = e.colors.front();
                }
            }
        }
    }
    else if(m.color_mode == MODE_COLORS_MODE_SPECIFIC)
    {
        for(std::size_t j = 0; j < m.colors.size(); j++)
        {
            m.colors[j] = j < first.colors.size() ? first.colors[j] : 0;
        }
    }

    switch(first.direction)
    {
    case WIRE_UP: m.direction = MODE_DIRECTION_UP; break;
    case WIRE_DOWN: m.direction = MODE_DIRECTION_DOWN; break;
    case WIRE_LEFT: m.direction = MODE_DIRECTION_LEFT; break;
    case WIRE_RIGHT: m.direction = MODE_DIRECTION_RIGHT; break;
    default: break;
    }
    if(first.spin == SPIN_RIGHT)
    {
        m.direction = MODE_DIRECTION_RIGHT;
    }
    else if(first.spin == SPIN_LEFT)
    {
        m.direction = MODE_DIRECTION_LEFT;
    }

    active_mode = mode_idx;
}

void LenovoRGBController_Gen7_8::DeviceUpdateLEDs()
{
    if(IsDirect(active_mode))
    {
        if(controller->HasLengthField() || !direct_active)
        {
            controller->EnterDirectMode(current_profile);
            direct_active = true;
        }
        controller->SetLedColorsDirect(leds, colors);
        return;
    }
    controller->SetProfileEffects(current_profile, BuildEffects());
}

void LenovoRGBController_Gen7_8::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void LenovoRGBController_Gen7_8::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void LenovoRGBController_Gen7_8::DeviceUpdateMode()
{
    const uint8_t profile     = controller->GetCurrentProfile();
    const mode*   m           = ActiveModeOf(*this);
    const bool    new_profile = profile != current_profile;
    if(new_profile || (m && m->brightness != current_brightness))
    {
        // Both steps write the device's data; the active mode is read again
        // once nobody else reads or writes it.
        ExclusiveInHook exclusive(*this);
        if(new_profile)
        {
            current_profile = profile;
            LoadProfileFromDevice();
            last_mode     = active_mode;
            direct_active = false;
        }
        m = ActiveModeOf(*this);
        if(m && m->brightness != current_brightness)
        {
            // One brightness for the whole device, whatever the mode.
            const uint32_t brightness = m->brightness;
            current_brightness        = static_cast<uint8_t>(brightness);
            controller->SetBrightness(current_brightness);
            for(mode& each : modes)
            {
                each.brightness = brightness;
            }
        }
    }

    m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }

    const bool direct = IsDirect(active_mode);
    if(last_mode != active_mode)
    {
        if(IsDirect(last_mode))
        {
            controller->LeaveDirectMode(current_profile);
            direct_active = false;
        }
        if(direct)
        {
            controller->EnterDirectMode(current_profile);
            direct_active = true;
            if(!controller->HasLengthField())
            {
                controller->SetProfileEffects(current_profile, BuildEffects());
            }
        }
        last_mode = active_mode;
    }
    else if(direct && !direct_active)
    {
        controller->EnterDirectMode(current_profile);
        direct_active = true;
    }

    if(!direct)
    {
        DeviceUpdateLEDs();
    }
}
