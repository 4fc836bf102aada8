#include "RGBController_LianLiUniHub.h"

#include "RGBControllerHelpers.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint32_t LEDS_PER_CHANNEL = 64;
constexpr uint32_t LEDS_PER_FAN     = 16;

// Bits above the hub's 8-bit effect code.
constexpr int32_t  SYNC_MODE_BIT       = 0x100;
constexpr int32_t  RGB_HEADER_MODE_BIT = 0x200;

constexpr uint32_t SPEED_FLAGS = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t DIR_FLAGS   = SPEED_FLAGS | MODE_FLAG_HAS_DIRECTION_LR;
constexpr uint32_t MSC         = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;

// Mode colours start black and number exactly their minimum, which is their maximum.
constexpr ModeSpec Colors(const char* name, int32_t value, uint32_t flags, uint32_t n)
{
    return {name, value, flags | MSC, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, n, n, n};
}

constexpr std::array<ModeSpec, 15> MODES = {{
    {"Custom", 0x01, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Rainbow Wave", 0x05, DIR_FLAGS, MODE_COLORS_NONE},
    {"Breathing", 0x02, SPEED_FLAGS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    Colors("Color Cycle", 0x04, DIR_FLAGS, 3),
    Colors("Runway", 0x1C, SPEED_FLAGS, 2),
    Colors("Runway Sync", 0x11C, SPEED_FLAGS, 2),
    Colors("Staggered", 0x18, SPEED_FLAGS, 2),
    Colors("Mixing", 0x1A, SPEED_FLAGS, 2),
    Colors("Meteor", 0x07, SPEED_FLAGS, 2),
    Colors("Meteor Sync", 0x107, SPEED_FLAGS, 2),
    Colors("Firework", 0x1F, SPEED_FLAGS, 2),
    Colors("Stack", 0x21, DIR_FLAGS, 1),
    {"Stack Multi Color", 0x22, DIR_FLAGS, MODE_COLORS_NONE},
    {"Neon", 0x23, SPEED_FLAGS, MODE_COLORS_NONE},
    {"RGB Header", 0x201, 0, MODE_COLORS_NONE},
}};

// Speeds 1 (slow) to 5 run the other way on the hub.
constexpr std::array<uint8_t, 6> SPEED_CODES = {0x02, 0x04, 0x03, 0x02, 0x01, 0x00};
constexpr uint8_t NO_SPEED_CODE = 0x04;

uint8_t FanCode(const zone& z)
{
    uint32_t n = z.leds_count & 0xFF;
    if(n == 0)
    {
        return LianLiUniHubController::NO_LEDS_FAN_CODE;
    }
    return static_cast<uint8_t>((std::min(n, LEDS_PER_CHANNEL) - 1) / LEDS_PER_FAN);
}

uint8_t SpeedCode(const mode& m)
{
    if(!(m.flags & MODE_FLAG_HAS_SPEED))
    {
        return NO_SPEED_CODE;
    }
    return m.speed < SPEED_CODES.size() ? SPEED_CODES[m.speed] : SPEED_CODES[0];
}
}

RGBController_LianLiUniHub::RGBController_LianLiUniHub(LianLiUniHubController* controller_ptr)
    : controller(controller_ptr)
{
    name        = "Lian Li Uni Hub";
    vendor      = "Lian Li";
    description = "Lian Li Uni Hub";
    type        = DEVICE_TYPE_COOLER;
    version     = controller->GetFirmwareVersion();
    location    = controller->GetLocation();
    serial      = controller->GetSerial();

    AppendModes(modes, MODES, {.speed = {.min = 1, .max = 5, .value = 0}});

    SetupZones();
}

RGBController_LianLiUniHub::~RGBController_LianLiUniHub()
{
    Shutdown();
    controller.reset();
}

void RGBController_LianLiUniHub::SetupZones()
{
    SetupLianLiChannelZones(*this, LEDS_PER_CHANNEL);
}

void RGBController_LianLiUniHub::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx < zones.size())
    {
        SetupZones();
    }
}

void RGBController_LianLiUniHub::LoadZoneColors(uint32_t zone_idx)
{
    const zone& z = zones[zone_idx];
    controller->SetFanCode(zone_idx, FanCode(z));
    controller->SetChannelLEDs(zone_idx, z.colors, z.colors ? z.leds_count : 0);
}

void RGBController_LianLiUniHub::DeviceUpdateLEDs()
{
    if(!mode_applied)
    {
        DeviceUpdateMode();
    }
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        LoadZoneColors(zone_idx);
    }
    controller->Synchronize();
}

void RGBController_LianLiUniHub::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    if(!mode_applied)
    {
        DeviceUpdateMode();
    }
    LoadZoneColors(zone_idx);
    controller->Synchronize();
}

void RGBController_LianLiUniHub::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx < leds.size())
    {
        DeviceUpdateZoneLEDs(leds[led_idx].value);
    }
}

void RGBController_LianLiUniHub::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    mode_applied = true;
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
        controller->SetChannelSpeed(zone_idx, SpeedCode(*m));
        bool right = (m->flags & MODE_FLAG_HAS_DIRECTION_LR) && m->direction == MODE_DIRECTION_RIGHT;
        controller->SetChannelDirection(zone_idx, right ? 1 : 0);
    }
    if(m->value & RGB_HEADER_MODE_BIT)
    {
        controller->EnableRGBHeader();
        controller->DisableSync();
    }
    else
    {
        controller->DisableRGBHeader();
        if(m->value & SYNC_MODE_BIT)
        {
            controller->EnableSync();
        }
        else
        {
            controller->DisableSync();
        }
    }
    controller->Synchronize();
}
