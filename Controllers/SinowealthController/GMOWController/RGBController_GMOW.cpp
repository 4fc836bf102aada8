#include "RGBController_GMOW.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr uint32_t SAVE = MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t SB   = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | SAVE;
constexpr uint32_t SBC  = SB | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
constexpr uint32_t BC   = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | SAVE;

// The mouse counts its speed down: the minimum is the slower, larger number.
struct Speed
{
    uint32_t min, max, value;
};
constexpr Speed SLOW{20, 1, 11};
constexpr Speed FAST{200, 10, 110};
constexpr Speed NONE{0, 0, 0};

struct GMOWModeRow
{
    const char* name;
    uint32_t    flags;
    Speed       speed;
    uint32_t    colors_min;
    uint32_t    colors_max;
    uint32_t    direction;
};

// A mode's value is its index.
constexpr GMOWModeRow MODE_ROWS[] = {
    {"Off", SAVE, NONE, 0, 0, 0},
    {"Rainbow Wave", SB, SLOW, 0, 0, MODE_DIRECTION_UP},
    {"Spectrum Cycle", SB, SLOW, 0, 0, 0},
    {"Custom Breathing", SBC, SLOW, 2, 7, 0},
    {"Static", BC, NONE, 1, 1, 0},
    {"Breathing", SBC, SLOW, 1, 1, 0},
    {"Tail", SB, SLOW, 0, 0, 0},
    {"Rave", SBC, FAST, 1, 2, 0},
    {"Wave", SB, FAST, 0, 0, 0},
};

constexpr uint32_t BRIGHTNESS_MAX     = 255;
constexpr uint32_t BRIGHTNESS_DEFAULT = 127;
}

RGBController_GMOW::RGBController_GMOW(GMOWController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetName();
    description = "Sinowealth Device";
    type        = DEVICE_TYPE_MOUSE;
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();
    version     = controller->GetFirmwareVersion();

    for(std::size_t i = 0; i < std::size(MODE_ROWS); i++)
    {
        const GMOWModeRow& row = MODE_ROWS[i];
        mode m;
        m.name      = row.name;
        m.value     = static_cast<int32_t>(i);
        m.flags     = row.flags;
        m.speed_min = row.speed.min;
        m.speed_max = row.speed.max;
        m.speed     = row.speed.value;
        m.direction = row.direction;
        if(row.flags & MODE_FLAG_HAS_BRIGHTNESS)
        {
            m.brightness_max = BRIGHTNESS_MAX;
            m.brightness     = BRIGHTNESS_DEFAULT;
        }
        if(row.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR)
        {
            m.colors_min = row.colors_min;
            m.colors_max = row.colors_max;
            m.color_mode = MODE_COLORS_MODE_SPECIFIC;
            m.colors.assign(row.colors_max, 0);
        }
        modes.push_back(m);
    }
    SetupColors();
}

RGBController_GMOW::~RGBController_GMOW()
{
    Shutdown();
    controller.reset();
}

void RGBController_GMOW::DeviceUpdateMode()
{
    if(active_mode < 0 || static_cast<std::size_t>(active_mode) >= modes.size())
    {
        return;
    }
    const mode& m     = modes[active_mode];
    uint8_t     count = static_cast<uint8_t>(std::min<std::size_t>(m.colors.size(), 255));
    controller->SetMode(static_cast<uint8_t>(active_mode), static_cast<uint8_t>(m.speed),
                        static_cast<uint8_t>(m.brightness), static_cast<uint8_t>(m.brightness),
                        m.colors.empty() ? nullptr : m.colors.data(), count);
}
