#include "RGBController_RealtekBridge.h"

namespace
{
constexpr int32_t  MODE_VALUE_DIRECT = 0;
constexpr uint32_t SPEED_MIN         = 1;
constexpr uint32_t SPEED_MAX         = 100;
constexpr uint32_t SPEED_DEFAULT     = 50;
constexpr uint32_t BRIGHTNESS_MAX    = 255;

struct ModeRow
{
    const char* name;
    int32_t     value;
    uint32_t    flags;
    uint32_t    colors;
    uint32_t    color_mode;
};

constexpr ModeRow MODES[] = {
    {"Direct", 0, 0x30, 0, MODE_COLORS_PER_LED},
    {"Static", 1, 0x50, 1, MODE_COLORS_MODE_SPECIFIC},
    {"Blink", 2, 0x51, 1, MODE_COLORS_MODE_SPECIFIC},
    {"Breathing", 3, 0x51, 1, MODE_COLORS_MODE_SPECIFIC},
    {"Spectrum", 4, 0x11, 0, MODE_COLORS_NONE},
    {"Scroll", 5, 0x51, 1, MODE_COLORS_MODE_SPECIFIC},
    {"Rainbow Scroll", 6, 0x11, 0, MODE_COLORS_NONE},
    {"Running Water", 7, 0x51, 1, MODE_COLORS_MODE_SPECIFIC},
    {"Sliding", 8, 0x11, 0, MODE_COLORS_NONE},
    {"Newton Cradle", 9, 0x11, 0, MODE_COLORS_NONE},
    {"Meteor", 10, 0x51, 1, MODE_COLORS_MODE_SPECIFIC},
};

uint16_t ModeBrightness(const mode& m)
{
    return (m.flags & MODE_FLAG_HAS_BRIGHTNESS) ? static_cast<uint16_t>(m.brightness) : BRIGHTNESS_MAX;
}
}

RGBController_RealtekBridge::RGBController_RealtekBridge(RealtekBridgeController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = controller->GetManufacturer();
    description = vendor + "Storage Device";
    version     = controller->GetFirmwareVersion();
    location    = controller->GetLocation();
    serial      = controller->GetSerial();
    type        = DEVICE_TYPE_STORAGE;

    SetupModes();
    SetupZones();
}

RGBController_RealtekBridge::~RGBController_RealtekBridge()
{
    Shutdown();
    controller.reset();
}

void RGBController_RealtekBridge::SetupModes()
{
    uint32_t brightness = controller->GetBrightnessWord() >> 8;
    for(const ModeRow& row : MODES)
    {
        mode m;
        m.name           = row.name;
        m.value          = row.value;
        m.flags          = row.flags;
        m.brightness_min = 0;
        m.brightness_max = BRIGHTNESS_MAX;
        m.brightness     = brightness;
        if(row.flags & MODE_FLAG_HAS_SPEED)
        {
            m.speed_min = SPEED_MIN;
            m.speed_max = SPEED_MAX;
            m.speed     = SPEED_DEFAULT;
        }
        m.colors_min = row.colors;
        m.colors_max = row.colors;
        m.color_mode = row.color_mode;
        m.colors.assign(row.colors, ToRGBColor(0, 0, 0));
        modes.push_back(m);
    }
}

void RGBController_RealtekBridge::SetupZones()
{
    zone strip;
    strip.name       = "strip";
    strip.type       = ZONE_TYPE_LINEAR;
    strip.leds_count = strip.leds_min = strip.leds_max = static_cast<uint32_t>(controller->GetLEDCount());
    zones.push_back(strip);
    for(uint32_t i = 0; i < strip.leds_count; i++)
    {
        led l;
        l.name = "led " + std::to_string(i + 1);
        leds.push_back(l);
    }
    SetupColors();
}

void RGBController_RealtekBridge::DeviceUpdateLEDs()
{
    DeviceUpdateZoneLEDs(0);
}

void RGBController_RealtekBridge::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    if(active_mode < 0 || static_cast<size_t>(active_mode) >= modes.size())
    {
        return;
    }
    const mode& m = modes[active_mode];
    if(m.color_mode == MODE_COLORS_PER_LED && m.value == MODE_VALUE_DIRECT)
    {
        controller->SetDirectColors(colors, ModeBrightness(m));
        return;
    }
    DeviceUpdateSingleLED(0);
}

void RGBController_RealtekBridge::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    if(active_mode < 0 || static_cast<size_t>(active_mode) >= modes.size())
    {
        return;
    }
    const mode&            m = modes[active_mode];
    std::vector<rgb_color> mode_colors;
    if(m.color_mode == MODE_COLORS_PER_LED)
    {
        mode_colors = colors;
    }
    else if(m.color_mode != MODE_COLORS_NONE)
    {
        mode_colors = m.colors;
    }
    int32_t speed = (m.flags & MODE_FLAG_HAS_SPEED) ? static_cast<int32_t>(m.speed & 0xFF) : SPEED_DEFAULT;
    controller->SetMode(static_cast<uint8_t>(m.value & 0xFF), mode_colors, speed, ModeBrightness(m));
}

void RGBController_RealtekBridge::DeviceUpdateMode()
{
    if(active_mode >= 0 && static_cast<size_t>(active_mode) < modes.size() && modes[active_mode].value != MODE_VALUE_DIRECT)
    {
        DeviceUpdateLEDs();
    }
}
