#include "RGBController_GenesisXenon200.h"

#include <array>
#include <iterator>

namespace
{
enum XenonMode : int32_t
{
    STATIC   = 24,
    BREATHE  = 18,
    SPECTRUM = 20,
    OFF      = 17,
};

struct XenonModeRow
{
    const char* name;
    int32_t     value;
    uint32_t    flags;
    uint32_t    speed_max;
    uint32_t    speed;
    uint32_t    brightness_max;
    uint32_t    brightness;
    bool        color;
};

constexpr uint32_t SAVE = MODE_FLAG_AUTOMATIC_SAVE;

constexpr XenonModeRow MODE_ROWS[] = {
    {"Static", STATIC, SAVE | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_BRIGHTNESS, 0, 0, 2, 1, true},
    {"Breathing", BREATHE, SAVE | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_SPEED, 2, 1, 0, 0, true},
    {"Spectrum Cycle", SPECTRUM, SAVE | MODE_FLAG_HAS_SPEED, 2, 1, 0, 0, false},
    {"Off", OFF, SAVE, 0, 0, 0, 0, false},
};

// The byte the mouse takes for each brightness (Static) or speed (Breathing, Spectrum Cycle) step.
constexpr std::array<uint8_t, 3> STATIC_BRIGHTNESS = {0x11, 0x51, 0xA1};
constexpr std::array<uint8_t, 3> BREATHE_SPEED     = {0x51, 0x31, 0x11};
constexpr std::array<uint8_t, 3> SPECTRUM_SPEED    = {0xC1, 0x81, 0x41};

uint8_t StepByte(const std::array<uint8_t, 3>& table, uint32_t step)
{
    return table[step < table.size() ? step : table.size() - 1];
}

uint8_t ParameterOf(const mode& m)
{
    switch(m.value)
    {
    case STATIC:
        return StepByte(STATIC_BRIGHTNESS, m.brightness);
    case BREATHE:
        return StepByte(BREATHE_SPEED, m.speed);
    case SPECTRUM:
        return StepByte(SPECTRUM_SPEED, m.speed);
    default:
        return 0;
    }
}
}

RGBController_GenesisXenon200::RGBController_GenesisXenon200(GenesisXenon200Controller* controller_ptr,
                                                             std::function<void()> release)
    : controller(controller_ptr), release(std::move(release))
{
    name        = controller->GetName();
    vendor      = "Genesis";
    type        = DEVICE_TYPE_MOUSE;
    description = "Genesis Xenon 200 Mouse Device";
    location    = controller->GetLocation();

    for(const XenonModeRow& row : MODE_ROWS)
    {
        mode m;
        m.name           = row.name;
        m.value          = row.value;
        m.flags          = row.flags;
        m.speed_max      = row.speed_max;
        m.speed          = row.speed;
        m.brightness_max = row.brightness_max;
        m.brightness     = row.brightness;
        if(row.color)
        {
            m.colors_min = 1;
            m.colors_max = 1;
            m.color_mode = MODE_COLORS_MODE_SPECIFIC;
            m.colors.assign(1, 0);
        }
        modes.push_back(m);
    }
    SetupColors();
}

RGBController_GenesisXenon200::~RGBController_GenesisXenon200()
{
    Shutdown();
    controller.reset();
    if(release)
    {
        release();
    }
}

void RGBController_GenesisXenon200::DeviceUpdateLEDs()
{
    DeviceUpdateMode();
}

void RGBController_GenesisXenon200::DeviceUpdateMode()
{
    if(active_mode < 0 || static_cast<std::size_t>(active_mode) >= modes.size())
    {
        return;
    }
    const mode& m     = modes[active_mode];
    rgb_color   color = (m.color_mode == MODE_COLORS_MODE_SPECIFIC && !m.colors.empty()) ? m.colors[0] : 0;
    controller->SetMode(static_cast<uint8_t>(m.value), ParameterOf(m), color);
}
