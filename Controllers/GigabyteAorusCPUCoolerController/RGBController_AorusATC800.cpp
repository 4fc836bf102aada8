#include "RGBController_AorusATC800.h"

#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
using C = ATC800Controller;

constexpr uint32_t SAVE         = MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t PER_LED      = MODE_FLAG_HAS_PER_LED_COLOR;
constexpr uint32_t SPECIFIC     = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
constexpr uint32_t SPEED        = MODE_FLAG_HAS_SPEED;
constexpr uint32_t BRIGHTNESS   = MODE_FLAG_HAS_BRIGHTNESS;

constexpr rgb_color RED     = ToRGBColor(0xFF, 0x00, 0x00);
constexpr rgb_color ORANGE  = ToRGBColor(0xFF, 0x72, 0x00);
constexpr rgb_color YELLOW  = ToRGBColor(0xFF, 0xFF, 0x00);
constexpr rgb_color GREEN   = ToRGBColor(0x00, 0xFF, 0x00);
constexpr rgb_color CYAN    = ToRGBColor(0x00, 0xFF, 0xFF);
constexpr rgb_color BLUE    = ToRGBColor(0x00, 0x00, 0xFF);
constexpr rgb_color MAGENTA = ToRGBColor(0xFF, 0x00, 0xFF);
constexpr rgb_color PINK    = ToRGBColor(0xFF, 0x80, 0x80);

struct ATC800Mode
{
    ModeSpec               spec;
    std::vector<rgb_color> colors;    // the starting list of a mode-specific mode
};

// Speed and brightness run 0..5; the cooler keeps what it was last sent.
const ModeRanges RANGES = {.speed = {0, 5, 2}, .brightness = {0, 5, 5}};

const ATC800Mode MODES[] = {
    {{"Custom", C::MODE_CUSTOM, BRIGHTNESS | PER_LED | SAVE, MODE_COLORS_PER_LED}, {}},
    {{"Off", C::MODE_OFF, SAVE, MODE_COLORS_NONE}, {}},
    {{"Flashing", C::MODE_FLASHING, SPEED | BRIGHTNESS | PER_LED | SAVE, MODE_COLORS_PER_LED}, {}},
    {{"Double Flashing", C::MODE_DOUBLE_FLASHING, SPEED | BRIGHTNESS | PER_LED | SAVE, MODE_COLORS_PER_LED}, {}},
    {{"Breathing", C::MODE_BREATHING, SPEED | PER_LED | SAVE, MODE_COLORS_PER_LED}, {}},
    {{"Gradient", C::MODE_GRADIENT, SPEED | BRIGHTNESS | SPECIFIC | SAVE, MODE_COLORS_MODE_SPECIFIC, 0, 1, 1, 1},
     {RED}},
    {{"Color Shift", C::MODE_COLOR_SHIFT, SPEED | BRIGHTNESS | SPECIFIC | SAVE, MODE_COLORS_MODE_SPECIFIC, 0, 8, 8, 2},
     {RED, ORANGE, YELLOW, GREEN, CYAN, BLUE, MAGENTA, PINK}},
    {{"Rainbow Wave", C::MODE_RAINBOW_WAVE, SPEED | BRIGHTNESS | SAVE, MODE_COLORS_NONE}, {}},
    {{"Radiate", C::MODE_RADIATE, SPEED | BRIGHTNESS | SPECIFIC | SAVE, MODE_COLORS_MODE_SPECIFIC, 0, 8, 8, 8},
     {RED, ORANGE, YELLOW, GREEN, CYAN, CYAN, MAGENTA, PINK}},
    {{"Rainbow Loop", C::MODE_RAINBOW_LOOP, SPEED | BRIGHTNESS | SAVE, MODE_COLORS_NONE}, {}},
    {{"Tricolor", C::MODE_TRICOLOR, SPEED | BRIGHTNESS | SPECIFIC | SAVE, MODE_COLORS_MODE_SPECIFIC, 0, 3, 3, 3},
     {BLUE, MAGENTA, CYAN}},
    {{"Spectrum Cycle", C::MODE_SPECTRUM_CYCLE, SPEED | BRIGHTNESS | SAVE, MODE_COLORS_NONE}, {}},
};
}

RGBController_AorusATC800::RGBController_AorusATC800(ATC800Controller* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Gigabyte";
    type        = DEVICE_TYPE_COOLER;
    description = "Aorus ATC800 CPU Cooler Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    for(const ATC800Mode& row : MODES)
    {
        mode m = MakeMode(row.spec, RANGES);
        if(!row.colors.empty())
        {
            m.colors = row.colors;
        }
        modes.push_back(m);
    }
    SetupZones();
}

RGBController_AorusATC800::~RGBController_AorusATC800()
{
    Shutdown();
    controller.reset();
}

void RGBController_AorusATC800::SetupZones()
{
    // The zone index is the LED index and the zone the controller sends.
    SetupFixedZones(*this, {{"Fan", ZONE_TYPE_SINGLE, {{"Fan", 0}}}, {"Top", ZONE_TYPE_SINGLE, {{"Top", 0}}}});
}

void RGBController_AorusATC800::DeviceUpdateLEDs()
{
    DeviceUpdateZoneLEDs(C::ZONE_FAN);
    DeviceUpdateZoneLEDs(C::ZONE_TOP);
}

void RGBController_AorusATC800::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    const mode* m = ActiveModeOf(*this);
    if(!m || zone_idx >= zones.size() || zone_idx >= colors.size())
    {
        return;
    }
    ATC800ModeParams params;
    params.colors[0]   = colors[zone_idx];
    params.color_count = static_cast<uint8_t>(m->colors.size());
    params.speed       = static_cast<uint8_t>(m->speed);
    params.brightness  = static_cast<uint8_t>(m->brightness);
    if(m->color_mode == MODE_COLORS_MODE_SPECIFIC && !m->colors.empty())
    {
        std::copy_n(m->colors.begin(), std::min(m->colors.size(), params.colors.size()), params.colors.begin());
    }
    controller->SendCoolerMode(static_cast<uint8_t>(zone_idx), static_cast<uint8_t>(m->value), params);
}

void RGBController_AorusATC800::DeviceUpdateSingleLED(uint32_t led_idx)
{
    DeviceUpdateZoneLEDs(led_idx);
}

void RGBController_AorusATC800::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
