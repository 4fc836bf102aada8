#include "LianLiUniHubSLInfinityController.h"

#include "Controllers/LianLiUniHubSLController/LianLiUniHubSLCodes.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t SHORT_REPORT_SIZE = 65;
constexpr std::size_t LONG_REPORT_SIZE  = 353;
constexpr std::size_t PRODUCT_MAX_CHARS = 40;
constexpr std::size_t VERSION_MAX_CHARS = 4;

constexpr uint8_t CMD_CONTROL   = 0x10;    // + channel for an effect
constexpr uint8_t CMD_FAN_COUNT = 0x60;
constexpr uint8_t CMD_COLOR     = 0x30;    // + channel
// The SL Infinity ignores the fan count it is given; this byte is always sent.
constexpr uint8_t INFINITY_FAN_BYTE = 0x04;

// What direct colours run under: a static effect at full brightness.
constexpr uint8_t DIRECT_EFFECT     = 0x01;
constexpr uint8_t DIRECT_SPEED_CODE = 0x02;

// Above this sum of red, green and blue an LED draws more than the hub allows.
constexpr double POWER_LIMIT = 460.0;

using ColorBlock = std::array<uint8_t, LianLiUniHubSLInfinityController::COLOR_BLOCK_SIZE>;

void PutLimitedColor(uint8_t* out, rgb_color color, double scale)
{
    double sum    = RGBGetRValue(color) + RGBGetGValue(color) + RGBGetBValue(color);
    double factor = sum > POWER_LIMIT ? POWER_LIMIT / sum : 1.0;
    LianLiSL::PutColor(out, color, factor * scale);
}

std::array<uint8_t, 6> EffectReport(uint32_t channel, uint8_t effect, uint8_t speed_code, uint8_t direction_code,
                                    uint8_t brightness_code)
{
    return {LianLiSL::REPORT_ID, static_cast<uint8_t>(CMD_CONTROL + channel), effect, speed_code, direction_code,
            brightness_code};
}

// The four colours of a hub effect, missing ones black.
rgb_color PatternColor(const mode& m, std::size_t n)
{
    return n < m.colors.size() ? m.colors[n] : 0;
}
}

LianLiUniHubSLInfinityController::LianLiUniHubSLInfinityController(hid_device* handle, const char* path,
                                                                   std::string name)
    : HidFamilyController(handle, path, std::move(name), "Lian Li Uni Hub")
{
    // Write results are not looked at, and a failed one is not logged either.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

std::string LianLiUniHubSLInfinityController::GetFirmwareVersion()
{
    std::string product = dev.ReadString(hid_get_product_string, PRODUCT_MAX_CHARS);
    std::size_t dash    = product.rfind('-');
    std::string version = dash == std::string::npos ? product : product.substr(dash + 1);
    return version.substr(0, VERSION_MAX_CHARS);
}

void LianLiUniHubSLInfinityController::SendReport(std::span<const uint8_t> data, std::size_t size)
{
    LianLiSL::SendWithPause(dev, data, size);
}

void LianLiUniHubSLInfinityController::SendFanCount(uint32_t channel, uint32_t)
{
    const uint8_t report[] = {LianLiSL::REPORT_ID, CMD_CONTROL, CMD_FAN_COUNT, static_cast<uint8_t>(channel / 2 + 1),
                              INFINITY_FAN_BYTE};
    SendReport(report, SHORT_REPORT_SIZE);
}

void LianLiUniHubSLInfinityController::SendEffect(uint32_t channel, uint8_t effect, uint8_t speed_code,
                                                  uint8_t direction_code, uint8_t brightness_code)
{
    SendReport(EffectReport(channel, effect, speed_code, direction_code, brightness_code), SHORT_REPORT_SIZE);
}

void LianLiUniHubSLV2Controller::SendFanCount(uint32_t channel, uint32_t fans)
{
    const uint8_t report[] = {LianLiSL::REPORT_ID, CMD_CONTROL, CMD_FAN_COUNT,
                              static_cast<uint8_t>((channel << 4) + fans)};
    SendReport(report, LONG_REPORT_SIZE);
}

void LianLiUniHubSLV2Controller::SendEffect(uint32_t channel, uint8_t effect, uint8_t speed_code,
                                            uint8_t direction_code, uint8_t brightness_code)
{
    SendReport(EffectReport(channel, effect, speed_code, direction_code, brightness_code), LONG_REPORT_SIZE);
}

void LianLiUniHubSLInfinityController::SendColors(uint32_t channel, const uint8_t* block, uint32_t fans)
{
    // Never more than the block holds, whatever fan count the caller gave.
    fans = std::min(fans, MAX_FANS);
    std::array<uint8_t, LONG_REPORT_SIZE> report{};
    report[0] = LianLiSL::REPORT_ID;
    report[1] = static_cast<uint8_t>(CMD_COLOR + channel);
    std::copy(block, block + std::size_t{fans} * LEDS_PER_FAN * 3, report.begin() + 2);
    SendReport(report, LONG_REPORT_SIZE);
}

void LianLiUniHubSLInfinityController::SetChannelLEDs(uint32_t channel, const rgb_color* colors, uint32_t count,
                                                      double scale)
{
    count = colors ? std::min(count, MAX_LEDS) : 0;
    if(count == 0)
    {
        return;
    }
    ColorBlock block{};
    for(uint32_t i = 0; i < count; i++)
    {
        PutLimitedColor(&block[std::size_t{i} * 3], colors[i], scale);
    }
    uint32_t fans = (count - 1) / LEDS_PER_FAN + 1;
    SendFanCount(channel, fans);
    SendColors(channel, block.data(), fans);
    SendEffect(channel, DIRECT_EFFECT, DIRECT_SPEED_CODE, 0, 0);
}

void LianLiUniHubSLInfinityController::SetChannelMode(uint32_t channel, const mode& active, int last_fan)
{
    ColorBlock block{};
    if(!active.colors.empty())
    {
        double scale = active.brightness * 0.25;
        if(active.colors.size() == MAX_FANS)
        {
            // One colour per fan.
            for(uint32_t led = 0; led < MAX_LEDS; led++)
            {
                PutLimitedColor(&block[std::size_t{led} * 3], active.colors[led / LEDS_PER_FAN], scale);
            }
        }
        else
        {
            // Four colours repeated over the first 24 LEDs; the hub's effect moves them.
            constexpr uint32_t PATTERN_COLORS = 4;
            constexpr uint32_t PATTERN_LEDS   = 24;
            for(uint32_t led = 0; led < PATTERN_LEDS; led++)
            {
                PutLimitedColor(&block[std::size_t{led} * 3], PatternColor(active, led % PATTERN_COLORS), scale);
            }
        }
    }
    uint32_t fans = static_cast<uint32_t>(std::clamp<long long>(last_fan + 1LL, 0, MAX_FANS));
    SendFanCount(channel, fans);
    SendColors(channel, block.data(), fans);
    SendEffect(channel, static_cast<uint8_t>(active.value & 0xFF), LianLiSL::SpeedCode(active.speed),
               static_cast<uint8_t>(active.direction & 0xFF), LianLiSL::BrightnessCode(active.brightness));
}
