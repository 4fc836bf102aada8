#include "RGBController_LianLiUniHub_AL10.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint32_t LEDS_PER_CHANNEL = LianLiUniHubAL10Channel::LEDS;
constexpr uint32_t LEDS_PER_FAN     = 20;

constexpr uint32_t SB  = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t SDB = SB | MODE_FLAG_HAS_DIRECTION_LR;

constexpr auto Colors = LianLiColorMode;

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

void LoadCodes(LianLiUniHub_AL10Controller& controller, uint32_t channel, const mode& m)
{
    controller.SetChannelSpeed(channel, (m.flags & MODE_FLAG_HAS_SPEED) ? LianLiSpeedCode(m.speed & 0xFF) : NO_SPEED_CODE);
    controller.SetChannelDirection(channel, LianLiDirectionCode(m));
    controller.SetChannelBrightness(channel,
                                    (m.flags & MODE_FLAG_HAS_BRIGHTNESS) ? LianLiBrightnessCode(m.brightness & 0xFF) : 0x00);
}

constexpr LianLiUsbHubAdapter<LianLiUniHub_AL10Controller>::Rules RULES = {LEDS_PER_CHANNEL, FanCode, LoadCodes, nullptr};
}

// Unlike the HID hubs, "Custom" goes out like any other mode: its value 1
// and the zones' colours.
RGBController_LianLiUniHub_AL10::RGBController_LianLiUniHub_AL10(LianLiUniHub_AL10Controller* controller_ptr)
    : LianLiUsbHubAdapter(controller_ptr, RULES)
{
    name        = "Lian Li Uni Hub - AL";
    vendor      = "Lian Li";
    description = "Lian Li Uni Hub - AL v1.0";
    AppendModes(modes, MODES, RANGES);
}


