#include "LianLiUniHubALController.h"

#include "Clock.h"
#include "Controllers/LianLiUniHubController/LianLiHubCommon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr uint8_t     REPORT_ID          = 0xE0;
constexpr std::size_t SHORT_REPORT_SIZE  = 65;
constexpr std::size_t COLOR_REPORT_SIZE  = 146;
constexpr uint8_t     CMD_FAN_COUNT      = 0x10;
constexpr uint8_t     FAN_COUNT_MARKER   = 0x40;
constexpr uint8_t     CMD_EFFECT         = 0x10;
constexpr uint8_t     CMD_COLORS         = 0x30;
constexpr long long   REPORT_PAUSE_MS    = 5;
constexpr std::size_t PRODUCT_CHARS      = 40;
constexpr std::size_t SERIAL_CHARS       = 20;
constexpr std::size_t VERSION_CHARS      = 4;

// The direct path ends each ring with this static effect; why the hub wants
// speed code 0x02 there is not known.
constexpr uint8_t DIRECT_EFFECT     = 0x01;
constexpr uint8_t DIRECT_SPEED_CODE = 0x02;

constexpr uint8_t EFFECT_STATIC    = 1;
constexpr uint8_t EFFECT_BREATHING = 2;
constexpr float   BRIGHTNESS_STEP  = 0.25f;

constexpr std::size_t INNER_BYTES = LianLiUniHubALController::FANS_PER_CHANNEL * LianLiUniHubALController::INNER_LEDS * 3;
constexpr std::size_t OUTER_BYTES = LianLiUniHubALController::FANS_PER_CHANNEL * LianLiUniHubALController::OUTER_LEDS * 3;

typedef std::array<uint8_t, INNER_BYTES> InnerBlock;
typedef std::array<uint8_t, OUTER_BYTES> OuterBlock;

uint8_t Scaled(uint8_t value, float scale)
{
    return static_cast<uint8_t>(std::trunc(static_cast<float>(value) * scale));
}

rgb_color ScaledColor(rgb_color color, float scale)
{
    return ToRGBColor(Scaled(RGBGetRValue(color), scale), Scaled(RGBGetGValue(color), scale),
                      Scaled(RGBGetBValue(color), scale));
}

float ClampScale(float scale)
{
    return std::isfinite(scale) ? std::clamp(scale, 0.0f, 1.0f) : 0.0f;
}
}

LianLiUniHubALController::LianLiUniHubALController(hid_device* handle, const char* path, uint16_t, std::string name)
    : HidFamilyController(handle, path, std::move(name), "LianLiUniHubALController")
{
    // The hub's write results are not looked at, and nothing is logged.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

std::string LianLiUniHubALController::GetFirmwareVersion()
{
    std::string product = dev.ReadString(hid_get_product_string, PRODUCT_CHARS);
    std::size_t dash    = product.rfind('-');
    std::string tail    = dash == std::string::npos ? product : product.substr(dash + 1);
    return tail.substr(0, VERSION_CHARS);
}

std::string LianLiUniHubALController::GetSerialString()
{
    return dev.ReadString(hid_get_serial_number_string, SERIAL_CHARS);
}

void LianLiUniHubALController::Send(const uint8_t* data, std::size_t size, std::size_t report_size)
{
    dev.Send(HidReportKind::Output, {data, size}, report_size);
    Clock::SleepMs(REPORT_PAUSE_MS);
}

void LianLiUniHubALController::SendFanCount(std::size_t channel, uint8_t fans)
{
    uint8_t report[] = {REPORT_ID, CMD_FAN_COUNT, FAN_COUNT_MARKER, static_cast<uint8_t>(channel + 1), fans};
    Send(report, sizeof(report), SHORT_REPORT_SIZE);
}

void LianLiUniHubALController::SendEffect(std::size_t channel, Ring ring, uint8_t effect, uint8_t speed_code,
                                          uint8_t direction_code, uint8_t brightness_code)
{
    uint8_t report[] = {REPORT_ID, static_cast<uint8_t>(CMD_EFFECT + 2 * channel + ring), effect, speed_code,
                        direction_code, brightness_code};
    Send(report, sizeof(report), SHORT_REPORT_SIZE);
}

void LianLiUniHubALController::SendColors(std::size_t channel, Ring ring, const uint8_t* data, std::size_t size)
{
    std::array<uint8_t, COLOR_REPORT_SIZE> report{};
    report[0] = REPORT_ID;
    report[1] = static_cast<uint8_t>(CMD_COLORS + 2 * channel + ring);
    std::copy(data, data + std::min(size, COLOR_REPORT_SIZE - 2), report.begin() + 2);
    Send(report.data(), report.size(), COLOR_REPORT_SIZE);
}

void LianLiUniHubALController::SetChannelLEDs(std::size_t channel, rgb_color* colors, std::size_t count,
                                              float scale)
{
    // A zone sized past the four fans would run over the ring blocks.
    count = std::min(count, LEDS_PER_CHANNEL);
    if(channel >= FANS_PER_CHANNEL || !colors || count == 0)
    {
        return;
    }
    scale = ClampScale(scale);
    InnerBlock inner{};
    OuterBlock outer{};
    for(std::size_t i = 0; i < count; i++)
    {
        std::size_t fan      = i / LEDS_PER_FAN;
        std::size_t position = i % LEDS_PER_FAN;
        colors[i]            = LianLiWhiteLimit(colors[i]);
        rgb_color color      = ScaledColor(colors[i], scale);
        if(position < INNER_LEDS)
        {
            PutLianLiRBG(&inner[(fan * INNER_LEDS + position) * 3], color);
        }
        else
        {
            PutLianLiRBG(&outer[(fan * OUTER_LEDS + position - INNER_LEDS) * 3], color);
        }
    }
    std::size_t fans = (count - 1) / LEDS_PER_FAN + 1;

    SendFanCount(channel, static_cast<uint8_t>(fans));
    SendColors(channel, INNER_RING, inner.data(), INNER_LEDS * 3 * fans);
    SendEffect(channel, INNER_RING, DIRECT_EFFECT, DIRECT_SPEED_CODE, 0, 0);
    SendFanCount(channel, static_cast<uint8_t>(fans));
    SendColors(channel, OUTER_RING, outer.data(), OUTER_LEDS * 3 * fans);
    SendEffect(channel, OUTER_RING, DIRECT_EFFECT, DIRECT_SPEED_CODE, 0, 0);
}

void LianLiUniHubALController::SetChannelMode(std::size_t channel, uint8_t effect, std::vector<rgb_color> colors,
                                              std::size_t last_fan, bool outer_ring, uint32_t brightness,
                                              uint32_t speed, uint32_t direction)
{
    if(channel >= FANS_PER_CHANNEL)
    {
        return;
    }
    InnerBlock inner{};
    OuterBlock outer{};
    if(!colors.empty())
    {
        colors.resize(FANS_PER_CHANNEL, 0);
        if(effect == EFFECT_STATIC || effect == EFFECT_BREATHING)
        {
            float scale = ClampScale(static_cast<float>(brightness) * BRIGHTNESS_STEP);
            for(std::size_t fan = 0; fan < FANS_PER_CHANNEL; fan++)
            {
                rgb_color color = ScaledColor(LianLiWhiteLimit(colors[fan]), scale);
                for(std::size_t led = 0; led < INNER_LEDS; led++)
                {
                    PutLianLiRBG(&inner[(fan * INNER_LEDS + led) * 3], color);
                }
                for(std::size_t led = 0; led < OUTER_LEDS; led++)
                {
                    PutLianLiRBG(&outer[(fan * OUTER_LEDS + led) * 3], color);
                }
            }
        }
        else
        {
            // The four colours four times over, unlimited and unscaled.
            for(std::size_t i = 0; i < FANS_PER_CHANNEL * FANS_PER_CHANNEL; i++)
            {
                PutLianLiRBG(&inner[i * 3], colors[i % FANS_PER_CHANNEL]);
            }
        }
    }

    std::size_t fans            = std::min(last_fan, FANS_PER_CHANNEL - 1) + 1;
    uint8_t     speed_code      = LianLiSpeedCode(speed);
    uint8_t     brightness_code = LianLiBrightnessCode(brightness);
    uint8_t     direction_code  = static_cast<uint8_t>(direction & 0xFF);

    SendFanCount(channel, static_cast<uint8_t>(fans));
    SendColors(channel, INNER_RING, inner.data(), INNER_LEDS * 3 * fans);
    SendEffect(channel, INNER_RING, effect, speed_code, direction_code, brightness_code);
    if(outer_ring)
    {
        SendFanCount(channel, static_cast<uint8_t>(fans));
        SendColors(channel, OUTER_RING, outer.data(), OUTER_LEDS * 3 * fans);
        SendEffect(channel, OUTER_RING, effect, speed_code, direction_code, brightness_code);
    }
}
