#include "RGBController_LianLiUniHubAL.h"

#include "Controllers/LianLiUniHubController/LianLiHubCommon.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint32_t LEDS_PER_CHANNEL = LianLiUniHubALController::LEDS_PER_CHANNEL;
constexpr uint32_t LEDS_PER_FAN     = LianLiUniHubALController::LEDS_PER_FAN;

constexpr uint32_t B   = MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t SB  = MODE_FLAG_HAS_SPEED | B;
constexpr uint32_t SDB = SB | MODE_FLAG_HAS_DIRECTION_LR;

constexpr auto Colors = LianLiColorMode;

// "Custom" and "Static Color" share effect code 1; "Contest" starts with
// three colours although it takes two.
constexpr std::array<ModeSpec, 19> MODES = {{
    {"Custom", 1, B | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Rainbow Wave", 40, SDB, MODE_COLORS_NONE},
    {"Rainbow Morph", 53, SB, MODE_COLORS_NONE},
    Colors("Static Color", 1, B, 4, 4),
    Colors("Breathing", 2, SB, 4, 4),
    Colors("Taichi", 44, SDB, 2, 2),
    Colors("ColorCycle", 43, SDB, 4, 4),
    Colors("Runway", 26, SB, 2, 2),
    Colors("Meteor", 25, SDB, 4, 4),
    Colors("Warning", 45, SB, 4, 4),
    Colors("Voice", 46, SDB, 4, 4),
    Colors("SpinningTeacup", 56, SDB, 4, 4),
    Colors("Tornado", 54, SDB, 4, 4),
    Colors("Mixing", 47, SB, 2, 2),
    Colors("Stack", 48, SDB, 2, 2),
    Colors("Staggered", 55, SB, 4, 4),
    Colors("Tide", 49, SB, 4, 4),
    Colors("Scan", 50, SB, 2, 2),
    Colors("Contest", 51, SDB, 2, 3),
}};

constexpr ModeRanges RANGES = {.speed = {.min = 0, .max = 4, .value = 3}, .brightness = {.min = 0, .max = 4, .value = 3}};
constexpr ModeRange  CUSTOM_BRIGHTNESS = {.min = 0, .max = 50, .value = 37};

// Effects whose outer ring is sent too: static, breathing, meteor, runway.
constexpr std::array<int32_t, 4> OUTER_RING_EFFECTS = {1, 2, 25, 26};

float Scale(const mode& m)
{
    return m.brightness_max ? static_cast<float>(m.brightness) / static_cast<float>(m.brightness_max) : 1.0f;
}
}

RGBController_LianLiUniHubAL::RGBController_LianLiUniHubAL(LianLiUniHubALController* controller_ptr,
                                                           const std::string& firmware)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Lian Li";
    type        = DEVICE_TYPE_COOLER;
    description = "Lian Li Uni Hub - AL";
    version     = firmware;
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);
    modes[0].brightness_min = CUSTOM_BRIGHTNESS.min;
    modes[0].brightness_max = CUSTOM_BRIGHTNESS.max;
    modes[0].brightness     = CUSTOM_BRIGHTNESS.value;

    SetupZones();
}

RGBController_LianLiUniHubAL::~RGBController_LianLiUniHubAL()
{
    Shutdown();
    controller.reset();
}

void RGBController_LianLiUniHubAL::SetupZones()
{
    SetupLianLiChannelZones(*this, LEDS_PER_CHANNEL);
}

void RGBController_LianLiUniHubAL::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx < zones.size())
    {
        SetupZones();
    }
}

void RGBController_LianLiUniHubAL::SendZoneColors(uint32_t zone_idx)
{
    const mode* m = ActiveModeOf(*this);
    zone&       z = zones[zone_idx];
    if(!m || !z.colors)
    {
        return;
    }
    controller->SetChannelLEDs(zone_idx, z.colors, z.leds_count, Scale(*m));
}

void RGBController_LianLiUniHubAL::DeviceUpdateLEDs()
{
    if(!mode_applied)
    {
        DeviceUpdateMode();
    }
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        SendZoneColors(zone_idx);
    }
}

void RGBController_LianLiUniHubAL::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    if(!mode_applied)
    {
        DeviceUpdateMode();
    }
    SendZoneColors(zone_idx);
}

// The LED's value is its channel: the change goes out with its zone.
void RGBController_LianLiUniHubAL::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx < leds.size())
    {
        DeviceUpdateZoneLEDs(leds[led_idx].value);
    }
}

void RGBController_LianLiUniHubAL::DeviceUpdateMode()
{
    // "Custom" colours travel with the LED updates.
    const mode* m = ActiveModeOf(*this);
    if(!m || active_mode == 0)
    {
        return;
    }
    mode_applied    = true;
    bool outer_ring = std::find(OUTER_RING_EFFECTS.begin(), OUTER_RING_EFFECTS.end(), m->value)
                   != OUTER_RING_EFFECTS.end();
    // An empty channel is passed over; the channels after it still get the effect.
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        uint32_t count = zones[zone_idx].leds_count;
        if(count == 0)
        {
            continue;
        }
        std::size_t last_fan = count / LEDS_PER_FAN > 0 ? count / LEDS_PER_FAN - 1 : 0;
        controller->SetChannelMode(zone_idx, static_cast<uint8_t>(m->value), m->colors, last_fan, outer_ring,
                                   m->brightness, m->speed, m->direction);
    }
}
