#include "RGBController_MSIMysticLight64.h"

#include <utility>

namespace
{
using Dev = MSIMysticLight64Controller;

constexpr uint32_t SPEED_MAX      = 2;
constexpr uint32_t BRIGHTNESS_MIN = 1;
constexpr uint32_t BRIGHTNESS_MAX = 10;
constexpr uint32_t COLORS_MAX     = 7;

struct ModeRow
{
    const char* name;
    uint8_t     code;
    uint32_t    flags;
};

const ModeRow MODES[] = {
    {"Off", Dev::MODE_OFF, 0x00},
    {"Static", Dev::MODE_STATIC, 0x50},
    {"Breathing", Dev::MODE_BREATHING, 0x51},
    {"Flashing", Dev::MODE_FLASHING, 0x51},
    {"Double Flashing", Dev::MODE_DOUBLE_FLASHING, 0x51},
    {"Spectrum Cycle", Dev::MODE_SPECTRUM_CYCLE, 0x51},
    {"Smooth Spectrum Cycle", Dev::MODE_SMOOTH_SPECTRUM_CYCLE, 0x51},
};

// Red, orange, yellow, green, blue, violet, magenta.
const rgb_color DEFAULT_COLORS[] = {ToRGBColor(255, 0, 0),   ToRGBColor(255, 80, 0), ToRGBColor(255, 255, 0),
                                    ToRGBColor(0, 255, 0),   ToRGBColor(0, 0, 255),  ToRGBColor(150, 0, 255),
                                    ToRGBColor(255, 0, 255)};

mode MakeMode(const ModeRow& row)
{
    mode m;
    m.name  = row.name;
    m.value = row.code;
    m.flags = row.flags;
    if(row.flags & MODE_FLAG_HAS_BRIGHTNESS)
    {
        m.brightness_min = BRIGHTNESS_MIN;
        m.brightness_max = BRIGHTNESS_MAX;
        m.brightness     = BRIGHTNESS_MAX;
    }
    if(row.flags & MODE_FLAG_HAS_SPEED)
    {
        m.speed_min = 0;
        m.speed_max = SPEED_MAX;
        m.speed     = 0;
    }
    if(row.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR)
    {
        m.color_mode = MODE_COLORS_MODE_SPECIFIC;
        m.colors_min = 1;
        m.colors_max = (row.flags & MODE_FLAG_HAS_SPEED) ? COLORS_MAX : 1;
        m.colors.assign(std::begin(DEFAULT_COLORS), std::end(DEFAULT_COLORS));
    }
    return m;
}
}

RGBController_MSIMysticLight64::RGBController_MSIMysticLight64(std::unique_ptr<MSIMysticLight64Controller> controller_ptr)
    : controller(std::move(controller_ptr))
{
    name        = controller->GetDeviceName();
    vendor      = "MSI";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "MSI Mystic Light Device (64-byte)";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();

    for(const ModeRow& row : MODES)
    {
        modes.push_back(MakeMode(row));
    }
    active_mode = 0;

    zone z;
    z.name       = "MSI Zone";
    z.type       = ZONE_TYPE_SINGLE;
    z.leds_min   = 1;
    z.leds_max   = 1;
    z.leds_count = 1;
    zones.push_back(z);
    leds.push_back({"MSI LED", 0});
    SetupColors();
}

RGBController_MSIMysticLight64::~RGBController_MSIMysticLight64()
{
    Shutdown();
    controller.reset();
}

void RGBController_MSIMysticLight64::DeviceUpdateLEDs()
{
    if(active_mode < 0 || static_cast<std::size_t>(active_mode) >= modes.size())
    {
        return;
    }
    const mode&                              m = modes[static_cast<std::size_t>(active_mode)];
    std::vector<MSIMysticLight64Controller::Color> colors;
    if(m.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR)
    {
        for(std::size_t i = 0; i < m.colors.size() && i < MSIMysticLight64Controller::MAX_COLORS; i++)
        {
            colors.push_back({static_cast<uint8_t>(RGBGetRValue(m.colors[i])),
                              static_cast<uint8_t>(RGBGetGValue(m.colors[i])),
                              static_cast<uint8_t>(RGBGetBValue(m.colors[i]))});
        }
    }
    controller->SetMode(static_cast<uint8_t>(m.value), static_cast<uint8_t>(m.speed),
                        static_cast<uint8_t>(m.brightness), colors);
}

void RGBController_MSIMysticLight64::DeviceUpdateZoneLEDs(uint32_t) { DeviceUpdateLEDs(); }
void RGBController_MSIMysticLight64::DeviceUpdateSingleLED(uint32_t) { DeviceUpdateLEDs(); }
void RGBController_MSIMysticLight64::DeviceUpdateMode() { DeviceUpdateLEDs(); }
