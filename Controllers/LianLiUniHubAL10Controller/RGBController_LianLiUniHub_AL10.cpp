#include "RGBController_LianLiUniHub_AL10.h"

#include "RGBControllerHelpers.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint32_t LEDS_PER_CHANNEL = LianLiUniHubAL10Channel::LEDS;
constexpr uint32_t LEDS_PER_FAN     = 20;

constexpr uint32_t SB  = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t SDB = SB | MODE_FLAG_HAS_DIRECTION_LR;

constexpr ModeSpec Colors(const char* name, int32_t value, uint32_t flags, uint32_t max, uint32_t slots)
{
    return {name, value, flags | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT,
            max, slots, 0};
}

// "Contest" carries three colours although it takes two.
constexpr std::array<ModeSpec, 15> MODES = {{
    {"Custom", 1, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Rainbow Wave", 5, SDB, MODE_COLORS_NONE},
    Colors("Static Color", 1, MODE_FLAG_HAS_BRIGHTNESS, 4, 4),
    Colors("Breathing", 2, SB, 4, 4),
    Colors("Taichi", 44, SDB, 2, 2),
    Colors("ColorCycle", 43, SDB, 4, 4),
    Colors("Warning", 45, SB, 4, 4),
    Colors("Voice", 34, SDB, 4, 4),
    Colors("SpinningTeacup", 54, SDB, 4, 4),
    Colors("Tornado", 52, SDB, 4, 4),
    Colors("Mixing", 35, SB, 2, 2),
    Colors("Staggered", 53, SB, 4, 4),
    Colors("Tide", 37, SB, 4, 4),
    Colors("Scan", 38, SB, 2, 2),
    Colors("Contest", 51, SDB, 2, 3),
}};

constexpr ModeRanges RANGES = {.speed = {.min = 0, .max = 4, .value = 3}, .brightness = {.min = 0, .max = 4, .value = 3}};

constexpr uint8_t NO_SPEED_CODE = 0xFF;

// Whole fans only: a count that is not a multiple of 20 is sent as one fan.
uint8_t FanCode(const zone& z)
{
    uint32_t n = z.leds_count & 0xFF;
    if(n == 0)
    {
        return LianLiUniHub_AL10Controller::NO_LEDS_FAN_CODE;
    }
    uint32_t k = std::min(n, LEDS_PER_CHANNEL);
    return k % LEDS_PER_FAN == 0 ? static_cast<uint8_t>(k / LEDS_PER_FAN - 1) : 0;
}
}

RGBController_LianLiUniHub_AL10::RGBController_LianLiUniHub_AL10(LianLiUniHub_AL10Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = "Lian Li Uni Hub - AL";
    vendor      = "Lian Li";
    description = "Lian Li Uni Hub - AL v1.0";
    type        = DEVICE_TYPE_COOLER;
    version     = controller->GetFirmwareVersion();
    location    = controller->GetLocation();
    serial      = controller->GetSerial();

    AppendModes(modes, MODES, RANGES);

    SetupZones();
}

RGBController_LianLiUniHub_AL10::~RGBController_LianLiUniHub_AL10()
{
    Shutdown();
    controller.reset();
}

void RGBController_LianLiUniHub_AL10::SetupZones()
{
    SetupLianLiChannelZones(*this, LEDS_PER_CHANNEL);
}

void RGBController_LianLiUniHub_AL10::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx < zones.size())
    {
        SetupZones();
    }
}

void RGBController_LianLiUniHub_AL10::LoadZoneColors(uint32_t zone_idx)
{
    const zone& z = zones[zone_idx];
    controller->SetFanCode(zone_idx, FanCode(z));
    controller->SetChannelLEDs(zone_idx, z.colors, z.colors ? z.leds_count : 0);
}

void RGBController_LianLiUniHub_AL10::DeviceUpdateLEDs()
{
    if(!initialized)
    {
        DeviceUpdateMode();
    }
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        LoadZoneColors(zone_idx);
    }
    controller->Synchronize();
}

void RGBController_LianLiUniHub_AL10::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    if(!initialized)
    {
        DeviceUpdateMode();
    }
    LoadZoneColors(zone_idx);
    controller->Synchronize();
}

void RGBController_LianLiUniHub_AL10::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx < leds.size())
    {
        DeviceUpdateZoneLEDs(leds[led_idx].value);
    }
}

void RGBController_LianLiUniHub_AL10::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    initialized = true;
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        const zone& z = zones[zone_idx];
        controller->SetFanCode(zone_idx, FanCode(z));
        if(m->color_mode == MODE_COLORS_PER_LED)
        {
            controller->SetChannelLEDs(zone_idx, z.colors, z.colors ? z.leds_count : 0);
        }
        else if(m->color_mode == MODE_COLORS_MODE_SPECIFIC)
        {
            controller->SetChannelLEDs(zone_idx, m->colors.data(), m->colors.size());
        }
        else
        {
            controller->SetChannelLEDs(zone_idx, nullptr, 0);
        }
        controller->SetChannelMode(zone_idx, static_cast<uint8_t>(m->value & 0xFF));
        controller->SetChannelSpeed(zone_idx,
                                    (m->flags & MODE_FLAG_HAS_SPEED) ? LianLiSpeedCode(m->speed & 0xFF) : NO_SPEED_CODE);
        bool right = (m->flags & MODE_FLAG_HAS_DIRECTION_LR) && (m->direction & 0xFF) == MODE_DIRECTION_RIGHT;
        controller->SetChannelDirection(zone_idx, right ? 1 : 0);
        controller->SetChannelBrightness(
            zone_idx, (m->flags & MODE_FLAG_HAS_BRIGHTNESS) ? LianLiBrightnessCode(m->brightness & 0xFF) : 0x00);
    }
    controller->Synchronize();
}
