#include "RGBController_LianLiGAIITrinity.h"

#include "RGBControllerHelpers.h"

#include <tuple>
#include <vector>

namespace
{
constexpr int32_t  DIRECT_VALUE = 3;
constexpr uint32_t RANGE_MAX    = 4;

constexpr uint32_t SPEED_BRIGHTNESS        = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t RANDOM                  = SPEED_BRIGHTNESS | MODE_FLAG_HAS_RANDOM_COLOR;
constexpr uint32_t RANDOM_DIR              = RANDOM | MODE_FLAG_HAS_DIRECTION_LR;
constexpr uint32_t MODE_COLOURS            = SPEED_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
constexpr uint32_t MODE_COLOURS_DIR        = MODE_COLOURS | MODE_FLAG_HAS_DIRECTION_LR;

struct TrinityMode
{
    const char*            name;
    int32_t                value;
    uint32_t               flags;
    uint32_t               speed;
    uint32_t               brightness;
    uint32_t               direction;
    uint32_t               color_mode;
    std::vector<rgb_color> colours;
};

const TrinityMode MODES[] = {
    {"Rainbow", 1, RANDOM_DIR, 3, 3, MODE_DIRECTION_RIGHT, MODE_COLORS_RANDOM, {}},
    {"Rainbow Morph", 2, RANDOM, 1, 3, MODE_DIRECTION_LEFT, MODE_COLORS_RANDOM, {}},
    {"Direct", DIRECT_VALUE, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, 0, 2, MODE_DIRECTION_LEFT,
     MODE_COLORS_PER_LED, {}},
    {"Breathing Color", 4, MODE_COLOURS, 2, 4, MODE_DIRECTION_LEFT, MODE_COLORS_MODE_SPECIFIC, {0xFFFFFF, 0x0000FF}},
    {"Runway", 5, MODE_COLOURS, 3, 2, MODE_DIRECTION_LEFT, MODE_COLORS_MODE_SPECIFIC, {0x000000, 0xFFFFFF}},
    {"Meteor", 6, MODE_COLOURS_DIR, 4, 4, MODE_DIRECTION_RIGHT, MODE_COLORS_MODE_SPECIFIC,
     {0x323232, 0x646464, 0xB4B4B4, 0x0000FF}},
    {"Vortex", 7, MODE_COLOURS_DIR, 4, 3, MODE_DIRECTION_RIGHT, MODE_COLORS_MODE_SPECIFIC,
     {0x646464, 0x006400, 0xFFFFFF, 0x0000FF}},
    {"Crossing Over", 8, MODE_COLOURS_DIR, 3, 3, MODE_DIRECTION_RIGHT, MODE_COLORS_MODE_SPECIFIC,
     {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF}},
    {"Tai Chi", 9, MODE_COLOURS_DIR, 2, 3, MODE_DIRECTION_RIGHT, MODE_COLORS_MODE_SPECIFIC, {0x0000FF, 0x00FF00}},
    {"Colorful Starry Night", 10, RANDOM, 1, 2, MODE_DIRECTION_LEFT, MODE_COLORS_RANDOM, {}},
    {"Static Starry Night", 11, MODE_COLOURS, 0, 2, MODE_DIRECTION_LEFT, MODE_COLORS_MODE_SPECIFIC, {0x00FFFF}},
    {"Voice", 12, MODE_COLOURS, 1, 4, MODE_DIRECTION_LEFT, MODE_COLORS_MODE_SPECIFIC, {0xFFFFFF, 0x828282}},
    {"Big Bang", 13, MODE_COLOURS, 3, 3, MODE_DIRECTION_LEFT, MODE_COLORS_MODE_SPECIFIC,
     {0xFFFFFF, 0x0000FF, 0xFFFFFF, 0x00FF00}},
    {"Pump", 14, MODE_COLOURS_DIR, 3, 3, MODE_DIRECTION_RIGHT, MODE_COLORS_MODE_SPECIFIC, {0x00FF00, 0x969696}},
    {"Colors Morph", 15, RANDOM_DIR, 2, 4, MODE_DIRECTION_RIGHT, MODE_COLORS_RANDOM, {}},
};

// colors_min and colors_max stay 0: each mode keeps as many colours as its defaults.
mode MakeTrinityMode(const TrinityMode& row)
{
    mode m;
    m.name       = row.name;
    m.value      = row.value;
    m.flags      = row.flags;
    m.direction  = row.direction;
    m.color_mode = row.color_mode;
    m.colors     = row.colours;
    if(row.flags & MODE_FLAG_HAS_SPEED)
    {
        m.speed_max = RANGE_MAX;
        m.speed     = row.speed;
    }
    if(row.flags & MODE_FLAG_HAS_BRIGHTNESS)
    {
        m.brightness_max = RANGE_MAX;
        m.brightness     = row.brightness;
    }
    return m;
}
}

RGBController_LianLiGAIITrinity::RGBController_LianLiGAIITrinity(LianLiGAIITrinityController* controller_ptr)
    : controller(controller_ptr)
{
    name        = "Lian Li GAII Trinity";
    vendor      = "Lian Li";
    type        = DEVICE_TYPE_COOLER;
    description = "Lian Li Galahad II Trinity AIO";
    location    = controller->GetLocation();
    std::tie(serial, version) = controller->ReadSerialAndVersion();

    for(const TrinityMode& row : MODES)
    {
        modes.push_back(MakeTrinityMode(row));
    }
    SetupFixedZones(*this, {{"GAII Trinity", ZONE_TYPE_SINGLE, {{"Inner Ring LEDs", 0}, {"Outer Ring LEDs", 0}}}});
    colors[0] = 0xFFFFFF;
    colors[1] = 0xFF0000;
}

RGBController_LianLiGAIITrinity::~RGBController_LianLiGAIITrinity()
{
    Shutdown();
    controller.reset();
}

void RGBController_LianLiGAIITrinity::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    // Direct carries the two rings' colours; the effects their own.
    std::span<const rgb_color> colours = m->value == DIRECT_VALUE ? std::span<const rgb_color>(colors)
                                                                  : std::span<const rgb_color>(m->colors);
    controller->SendModeReport(static_cast<uint8_t>(m->value), static_cast<uint8_t>(m->brightness),
                               static_cast<uint8_t>(m->speed), m->direction == MODE_DIRECTION_LEFT ? 1 : 0, colours);
}
