#include "RGBController_MSIKeyboard1565.h"

#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
constexpr int32_t  OFF_VALUE         = 0;
constexpr int32_t  STATIC_VALUE      = 1;
constexpr uint32_t MAX_COLORS        = 9;
constexpr uint32_t MAX_PERCENT       = 100;
// The effect lasts 1200 units at speed 0 and 9 fewer per speed step.
constexpr uint32_t DURATION_AT_ZERO  = 1200;
constexpr uint32_t DURATION_PER_STEP = 9;
constexpr int      ZONES             = 4;

struct BaseMode
{
    const char* name;
    int32_t     value;
    uint32_t    flags;
};
constexpr uint32_t EFFECT = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
const BaseMode BASE_MODES[] = {
    {"Off", OFF_VALUE, 0},
    {"Static", STATIC_VALUE, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR},
    {"Breathing", 2, EFFECT},
    {"Color Cycle", 3, EFFECT},
    {"Wave", 4, EFFECT | MODE_FLAG_HAS_DIRECTION_LR},
};

uint8_t Scaled(uint32_t channel, uint32_t brightness)
{
    return static_cast<uint8_t>(channel * brightness / MAX_PERCENT);
}

void PutStop(MSIKeyboard1565Controller::ColorStops& stops, std::size_t i, uint32_t position, rgb_color c,
             uint32_t brightness)
{
    stops[4 * i]     = static_cast<uint8_t>(position);
    stops[4 * i + 1] = Scaled(RGBGetRValue(c), brightness);
    stops[4 * i + 2] = Scaled(RGBGetGValue(c), brightness);
    stops[4 * i + 3] = Scaled(RGBGetBValue(c), brightness);
}
}

RGBController_MSIKeyboard1565::RGBController_MSIKeyboard1565(MSIKeyboard1565Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "MSI";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "MSI Mystic Light MS-1565 Keyboard Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();

    for(const BaseMode& b : BASE_MODES)
    {
        AddZoneModes(b.name, b.value, b.flags);
    }
    // Modes only: no zones, no LEDs.
    SetupColors();
}

RGBController_MSIKeyboard1565::~RGBController_MSIKeyboard1565()
{
    Shutdown();
    controller.reset();
}

void RGBController_MSIKeyboard1565::AddZoneModes(const std::string& base_name, int32_t value, uint32_t flags)
{
    AddMode(base_name, value, flags, MSIKeyboard1565Controller::ALL_ZONES_KEY);
    for(int zone_key = 1; zone_key <= ZONES; zone_key++)
    {
        AddMode(base_name + " zone " + std::to_string(zone_key), value, flags, zone_key);
    }
}

void RGBController_MSIKeyboard1565::AddMode(const std::string& mode_name, int32_t value, uint32_t flags, int zone_key)
{
    mode m;
    m.name   = mode_name;
    m.value  = value;
    m.flags  = flags;
    m.colors = {ToRGBColor(0, 0, 0)};
    if(value != OFF_VALUE)
    {
        if(flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR)
        {
            uint32_t count = value == STATIC_VALUE ? 1 : MAX_COLORS;
            m.color_mode   = MODE_COLORS_MODE_SPECIFIC;
            m.colors_min   = 1;
            m.colors_max   = count;
            m.colors.assign(count, 0);
        }
        if(flags & MODE_FLAG_HAS_SPEED)
        {
            m.speed_min = 0;
            m.speed_max = MAX_PERCENT;
            m.speed     = MAX_PERCENT / 2;
        }
        if(flags & MODE_FLAG_HAS_BRIGHTNESS)
        {
            m.brightness_min = 0;
            m.brightness_max = MAX_PERCENT;
        }
        m.brightness = MAX_PERCENT;
    }
    modes.push_back(m);
    zone_keys.push_back(zone_key);
}

void RGBController_MSIKeyboard1565::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m || static_cast<std::size_t>(active_mode) >= zone_keys.size())
    {
        return;
    }
    int zone_key = zone_keys[static_cast<std::size_t>(active_mode)];
    // Held to what the report and the scaling take.
    std::size_t n          = std::min<std::size_t>(m->colors.size(), MAX_COLORS);
    uint32_t    brightness = std::min(m->brightness, MAX_PERCENT);
    uint32_t    speed      = std::min(m->speed, MAX_PERCENT);

    MSIKeyboard1565Controller::ColorStops stops = {};
    for(std::size_t i = 0; i < n; i++)
    {
        PutStop(stops, i, static_cast<uint32_t>(i * MAX_PERCENT / n), m->colors[i], brightness);
    }
    PutStop(stops, n, MAX_PERCENT, n > 0 ? m->colors[0] : ToRGBColor(0, 0, 0), brightness);

    uint32_t duration = DURATION_AT_ZERO - DURATION_PER_STEP * speed;
    controller->SetMode(static_cast<uint8_t>(m->value & 0xFF), static_cast<uint8_t>(duration >> 8),
                        static_cast<uint8_t>(duration & 0xFF), static_cast<uint8_t>(m->direction & 0xFF), zone_key,
                        stops);
}

void RGBController_MSIKeyboard1565::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
