#include "RGBController_SRGBmodsLEDControllerV1.h"

#include "RGBControllerHelpers.h"
#include "SRGBmodsCommon.h"

namespace
{
constexpr int32_t  DIRECT_VALUE           = 0xFF;
constexpr int32_t  BREATHING_VALUE        = 4;
// Breathing through random colours is its own effect on the device.
constexpr uint8_t  RANDOM_BREATHING_EFFECT = 2;
constexpr uint32_t SPEED_MIN = 10, SPEED_MAX = 255, SPEED_DEFAULT = 127;
constexpr uint32_t BRIGHTNESS_MAX = 255;

const ModeRanges RANGES = {.speed = {SPEED_MIN, SPEED_MAX, SPEED_DEFAULT}, .brightness = {0, BRIGHTNESS_MAX, BRIGHTNESS_MAX}};

const ModeSpec MODES[] = {
    {"Direct",       DIRECT_VALUE,    0x020, MODE_COLORS_PER_LED},
    {"Rainbow Wave", 1,               0x291, MODE_COLORS_RANDOM},
    {"Breathing",    BREATHING_VALUE, 0x2D1, MODE_COLORS_MODE_SPECIFIC},
    {"Static",       3,               0x250, MODE_COLORS_MODE_SPECIFIC},
};
}

RGBController_SRGBmodsLEDControllerV1::RGBController_SRGBmodsLEDControllerV1(SRGBmodsLEDControllerV1* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = SRGBMODS_VENDOR;
    description = "SRGBmods LED Controller V1 Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();
    type        = DEVICE_TYPE_LEDSTRIP;

    AppendModes(modes, MODES, RANGES);
    SetupSRGBmodsZones(*this, 1, SRGBmodsLEDControllerV1::MAX_LEDS, nullptr);
}

RGBController_SRGBmodsLEDControllerV1::~RGBController_SRGBmodsLEDControllerV1()
{
    Shutdown();
    controller.reset();
}

void RGBController_SRGBmodsLEDControllerV1::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx < zones.size())
    {
        SetupSRGBmodsZones(*this, 1, SRGBmodsLEDControllerV1::MAX_LEDS, nullptr);
    }
}

void RGBController_SRGBmodsLEDControllerV1::DeviceUpdateLEDs()
{
    if(active_mode < 0 || static_cast<std::size_t>(active_mode) >= modes.size())
    {
        return;
    }
    if(modes[static_cast<std::size_t>(active_mode)].value != DIRECT_VALUE)
    {
        DeviceUpdateMode();
        return;
    }
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        const zone& z = zones[zone_idx];
        if(z.leds_count > 0 && z.colors)
        {
            controller->SetLEDs(zone_idx, z.colors, z.leds_count);
        }
    }
}

void RGBController_SRGBmodsLEDControllerV1::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_SRGBmodsLEDControllerV1::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_SRGBmodsLEDControllerV1::DeviceUpdateMode()
{
    if(active_mode < 0 || static_cast<std::size_t>(active_mode) >= modes.size())
    {
        return;
    }
    const mode& m = modes[static_cast<std::size_t>(active_mode)];
    if(m.value == DIRECT_VALUE)
    {
        controller->SetDirectMode();
        DeviceUpdateLEDs();
        return;
    }
    uint8_t effect = static_cast<uint8_t>(m.value);
    if(m.value == BREATHING_VALUE && m.color_mode == MODE_COLORS_RANDOM)
    {
        effect = RANDOM_BREATHING_EFFECT;
    }
    rgb_color color = (m.color_mode == MODE_COLORS_MODE_SPECIFIC && !m.colors.empty()) ? m.colors[0] : 0;
    controller->SetMode(effect, static_cast<uint8_t>(m.speed & 0xFF), static_cast<uint8_t>(m.brightness & 0xFF), color);
}
