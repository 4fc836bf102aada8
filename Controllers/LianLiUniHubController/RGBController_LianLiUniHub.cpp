#include "RGBController_LianLiUniHub.h"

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

void LoadCodes(LianLiUniHubController& controller, uint32_t channel, const mode& m)
{
    controller.SetChannelSpeed(channel, SpeedCode(m));
    controller.SetChannelDirection(channel, LianLiDirectionCode(m));
}

void LoadHubMode(LianLiUniHubController& controller, const mode& m)
{
    if(m.value & RGB_HEADER_MODE_BIT)
    {
        controller.EnableRGBHeader();
        controller.DisableSync();
        return;
    }
    controller.DisableRGBHeader();
    if(m.value & SYNC_MODE_BIT)
    {
        controller.EnableSync();
    }
    else
    {
        controller.DisableSync();
    }
}

constexpr LianLiUsbHubAdapter<LianLiUniHubController>::Rules RULES = {LEDS_PER_CHANNEL, FanCode, LoadCodes, LoadHubMode};
}

RGBController_LianLiUniHub::RGBController_LianLiUniHub(LianLiUniHubController* controller_ptr)
    : LianLiUsbHubAdapter(controller_ptr, RULES)
{
    name        = "Lian Li Uni Hub";
    vendor      = "Lian Li";
    description = "Lian Li Uni Hub";
    AppendModes(modes, MODES, {.speed = {.min = 1, .max = 5, .value = 0}});
}


