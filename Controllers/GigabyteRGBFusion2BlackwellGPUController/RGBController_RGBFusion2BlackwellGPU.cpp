/*
 * Presents a Gigabyte card to the framework and turns its colours and active mode into one packet
 * per hardware zone. Two tables drive this: the layout number picks a row of device zones and
 * hardware zones, and it filters the list of modes. The constructor builds modes and zones from
 * them; after that, an LED or mode update walks the layout's hardware zones, fills a record for
 * each and hands it to the controller, which encodes and sends it. Saving is a separate command
 * that carries no colours. A layout past the table gets no zones, and its updates send nothing.
 */
#include "RGBController_RGBFusion2BlackwellGPU.h"

#include "LogManager.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace
{
constexpr int8_t SKIPPED = -1;    // a hardware zone the layout never writes

struct BlackwellZone
{
    const char* name;
    uint32_t    leds;    // more than one: a Linear zone of numbered LEDs
};

// One card layout: its zones and, per hardware zone in order, the device zone
// it shows. A device zone past the last one stands for the device's last colour.
struct BlackwellLayout
{
    std::vector<BlackwellZone> zones;
    std::vector<int8_t>        hardware_zones;
};

constexpr uint32_t FAN_LEDS = 8;

// The row index is the layout number, so rows must keep their order. In row 1, hardware zones 4
// and 5 name device zones past Side (3) and so take the last colour, which is Side's. In row 4,
// hardware zones 4 and 5 both show Top Logo.
const BlackwellLayout BLACKWELL_LAYOUTS[] = {
    {{{"Side", 1}}, {0}},
    {{{"Right fan", 1}, {"Left fan", 1}, {"Center fan", 1}, {"Side", 1}}, {0, 1, 2, 3, 4, 5}},
    {{{"Waterblock", 1}, {"Backplate", 1}}, {0, 1, 2}},
    {{{"Bottom Logo", 1}, {"Radiator Fans", 1}, {"Top Logo", 1}, {"Side Logo", 1}}, {SKIPPED, 0, 1, 2, 3}},
    {{{"Right Fan", FAN_LEDS}, {"Left Fan", FAN_LEDS}, {"Middle Fan", FAN_LEDS}, {"Side Logo", 1}, {"Top Logo", 1}},
     {0, 1, 2, 3, 4, 4}},
    {{{"Right Fan", 1}, {"Left Fan", 1}, {"Middle Fan", 1}, {"Backplate", 1}, {"Side Logo", 1}}, {0, 1, 2, 3, 4, 4}},
};

constexpr uint8_t LAYOUT_COUNT         = std::size(BLACKWELL_LAYOUTS);

// Which layouts offer a mode; a layout past the table takes every mode but Claws.
enum ModePresence
{
    ALL_LAYOUTS,
    NOT_LAYOUT_0,
    NOT_LAYOUT_0_OR_3,
    LAYOUT_4_ONLY,
};

struct BlackwellMode
{
    ModeSpec     spec;
    ModePresence presence;
};

constexpr uint32_t SPEED      = MODE_FLAG_HAS_SPEED;
constexpr uint32_t BRIGHTNESS = MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t PER_LED    = MODE_FLAG_HAS_PER_LED_COLOR;
constexpr uint32_t SPECIFIC   = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
constexpr uint32_t SAVE       = MODE_FLAG_MANUAL_SAVE;
constexpr uint32_t MAX_COLORS = RGBFUSION2_BLACKWELL_MAX_ZONE_COLORS;

// The number after each name goes out as the packet's mode byte, except that the controller turns
// 0 into 1 on layout 5.
const BlackwellMode BLACKWELL_MODES[] = {
    {{"Static", 1, PER_LED | BRIGHTNESS | SAVE, MODE_COLORS_PER_LED}, ALL_LAYOUTS},
    {{"Direct", 0, PER_LED | BRIGHTNESS | SAVE, MODE_COLORS_PER_LED}, ALL_LAYOUTS},
    {{"Pulse", 2, SPEED | PER_LED | SAVE, MODE_COLORS_PER_LED}, ALL_LAYOUTS},
    {{"Flash", 3, SPEED | BRIGHTNESS | PER_LED | SAVE, MODE_COLORS_PER_LED}, ALL_LAYOUTS},
    {{"Double Flash", 4, SPEED | BRIGHTNESS | PER_LED | SAVE, MODE_COLORS_PER_LED}, ALL_LAYOUTS},
    {{"Color Cycle", 5, SPEED | BRIGHTNESS | SAVE, MODE_COLORS_NONE}, ALL_LAYOUTS},
    {{"Wave", 6, SPEED | BRIGHTNESS | SAVE, MODE_COLORS_NONE}, NOT_LAYOUT_0},
    {{"Gradient", 7, SPEED | BRIGHTNESS | PER_LED | SAVE, MODE_COLORS_PER_LED}, NOT_LAYOUT_0},
    {{"Color Shift", 8, SPEED | BRIGHTNESS | SPECIFIC | SAVE, MODE_COLORS_MODE_SPECIFIC, 0, MAX_COLORS, MAX_COLORS},
     NOT_LAYOUT_0},
    {{"Dazzle", 10, SPEED | BRIGHTNESS | SPECIFIC | SAVE, MODE_COLORS_MODE_SPECIFIC, 0, MAX_COLORS, MAX_COLORS},
     NOT_LAYOUT_0_OR_3},
    // Mode-specific, yet without a colour list of its own.
    {{"Claws", 12, SPEED | BRIGHTNESS | SPECIFIC | SAVE, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0}, LAYOUT_4_ONLY},
};

// Static and Direct have no speed and get 0..0; Pulse has the brightness
// range without the brightness flag.
const ModeRanges BLACKWELL_RANGES = {.speed = {1, 6, 3}, .brightness = {1, 10, 10, true}};

bool Offered(ModePresence presence, uint8_t layout)
{
    switch(presence)
    {
    case ALL_LAYOUTS:
        return true;
    case NOT_LAYOUT_0:
        return layout != 0;
    case NOT_LAYOUT_0_OR_3:
        return layout != 0 && layout != 3;
    case LAYOUT_4_ONLY:
        return layout == RGBFusion2BlackwellGPUController::LAYOUT_WITH_FAN_LEDS;
    }
    // Reached only by a value outside the enum.
    return false;
}

// Limits the count before narrowing it to a byte; narrowing first would turn 256 into 0.
uint8_t ColorCount(std::size_t count)
{
    return static_cast<uint8_t>(std::min<std::size_t>(count, MAX_COLORS));
}
}

RGBController_RGBFusion2BlackwellGPU::RGBController_RGBFusion2BlackwellGPU(
    RGBFusion2BlackwellGPUController* controller_ptr, uint8_t layout)
    : I2CCardAdapter(controller_ptr, "Gigabyte", "Gigabyte RGB Fusion 2 Blackwell GPU Device"), layout(layout)
{
    SetupModes();
    SetupZones();
}

RGBController_RGBFusion2BlackwellGPU::~RGBController_RGBFusion2BlackwellGPU()
{
    // Done here, while this class's overrides still exist: once a base destructor runs, virtual
    // calls no longer reach them.
    Shutdown();
}

void RGBController_RGBFusion2BlackwellGPU::SetupModes()
{
    for(const BlackwellMode& row : BLACKWELL_MODES)
    {
        // Layout 3, for example, keeps Wave and Color Shift but loses Dazzle and Claws.
        if(!Offered(row.presence, layout))
        {
            continue;
        }
        modes.push_back(MakeMode(row.spec, BLACKWELL_RANGES));
    }
    if(layout != RGBFusion2BlackwellGPUController::LAYOUT_WITH_FAN_LEDS)
    {
        return;
    }
    // The fan cards' per-LED modes carry a colour list too; it is never sent.
    for(mode& m : modes)
    {
        if(m.color_mode == MODE_COLORS_PER_LED)
        {
            m.colors_min = 1;
            m.colors_max = MAX_COLORS;
            m.colors.assign(MAX_COLORS, 0);
        }
    }
}

void RGBController_RGBFusion2BlackwellGPU::SetupZones()
{
    std::vector<FixedZoneSpec> specs;
    if(layout < LAYOUT_COUNT)
    {
        for(const BlackwellZone& z : BLACKWELL_LAYOUTS[layout].zones)
        {
            if(z.leds == 1)
            {
                specs.push_back({z.name, ZONE_TYPE_SINGLE, {{z.name, 0}}});
            }
            else
            {
                specs.push_back({z.name, ZONE_TYPE_LINEAR, NumberedLEDs(std::string(z.name) + " LED ", z.leds)});
            }
        }
    }
    SetupFixedZones(*this, specs);
}

void RGBController_RGBFusion2BlackwellGPU::DeviceUpdateLEDs()
{
    if(layout >= LAYOUT_COUNT)
    {
        LOG_TRACE("[%s] Invalid GPU layout (%d) when updating LEDs.", name.c_str(), layout);
        return;
    }
    const mode* active = ActiveModeOf(*this);
    if(active == nullptr)
    {
        return;
    }
    bool mode_colors = active->color_mode == MODE_COLORS_MODE_SPECIFIC;

    const std::vector<int8_t>& hardware_zones = BLACKWELL_LAYOUTS[layout].hardware_zones;
    for(std::size_t h = 0; h < hardware_zones.size(); h++)
    {
        // This test must come before the cast below: -1 as a size_t lies past every zone, so the
        // hardware zone would get the device's last colour instead of being left alone.
        if(hardware_zones[h] == SKIPPED)
        {
            continue;
        }
        auto n = static_cast<std::size_t>(hardware_zones[h]);

        RGBFusion2BlackwellZoneConfig config;
        config.brightness  = static_cast<uint8_t>(active->brightness);
        config.speed       = static_cast<uint8_t>(active->speed);
        config.direction   = static_cast<uint8_t>(active->direction);
        // A count of 0 makes the controller treat colors[0] as the zone's single colour. Claws has
        // an empty colour list, so it starts at 0 like the per-LED modes.
        config.color_count = mode_colors ? ColorCount(active->colors.size()) : 0;

        if(n < zones.size())
        {
            const zone& z = zones[n];
            // The zone's run in the colour vector, as far as it lies inside it.
            std::size_t start = std::min<std::size_t>(z.start_idx, colors.size());
            // On layout 4 the Left Fan's eight LEDs are colours 8 to 15 of 26, so the count is 8.
            // A start clamped to the end of the vector gives 0, and nothing is copied.
            std::size_t count = std::min<std::size_t>({ZoneEffectiveLEDCount(z), colors.size() - start, MAX_COLORS});
            std::copy_n(colors.begin() + static_cast<std::ptrdiff_t>(start), count, config.colors.begin());
            auto first = config.colors.begin();
            // A zone of one colour keeps count 0 and goes out as a single colour; only differing
            // LEDs need the list. An empty or one-LED run never differs.
            if(std::any_of(first, first + static_cast<std::ptrdiff_t>(count), [&](rgb_color c) { return c != *first; }))
            {
                config.color_count = ColorCount(z.leds_count);
            }
        }
        else if(!colors.empty())
        {
            // The hardware zone has no device zone of its own, so it follows the last LED of the
            // device.
            config.colors[0] = colors.back();
        }

        // The mode's own colours replace the zone colours copied above. The second limit in the
        // copy matters for Claws on a fan with differing LEDs: the count is then nonzero while the
        // mode's list is empty, and the zone colours stay.
        if(mode_colors && config.color_count != 0)
        {
            std::copy_n(active->colors.begin(), std::min<std::size_t>(config.color_count, active->colors.size()),
                        config.colors.begin());
        }
        // The packet is addressed by the hardware index h, not by the device zone n, since two
        // hardware zones can show the same device zone.
        controller->SetMode(static_cast<uint8_t>(h), static_cast<uint8_t>(active->value), config);
    }
}

void RGBController_RGBFusion2BlackwellGPU::DeviceUpdateMode()
{
    // Each zone packet carries mode, speed and brightness along with the colours, so a mode change
    // needs the same full rewrite.
    DeviceUpdateLEDs();
}

void RGBController_RGBFusion2BlackwellGPU::DeviceSaveMode()
{
    controller->SaveSettings();
}
