#include "AMDWraithPrismController.h"

#include "Controllers/Common/ColorBytes.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint8_t CMD_FIRMWARE    = 0x12;
constexpr uint8_t CMD_ENABLE      = 0x41;
constexpr uint8_t CMD_CONFIG      = 0x51;
constexpr uint8_t CMD_DIRECT      = 0xC0;
constexpr uint8_t ENABLE_DIRECT   = 0x03;
constexpr uint8_t ENABLE_EFFECTS  = 0x80;
constexpr uint8_t CHANNEL_LOGO    = 0x05;
constexpr uint8_t CHANNEL_FAN     = 0x06;
constexpr uint8_t RANDOM_BIT      = 0x80;

// Firmware characters sit in every second answer byte from byte 8.
constexpr std::size_t FIRMWARE_AT    = 8;
constexpr std::size_t FIRMWARE_CHARS = 8;

constexpr std::size_t CONFIG_FILL_AT = 17;    // 0xFF from here to the end
constexpr std::size_t MAP_MODES_AT   = 11;
constexpr std::size_t MAP_MODES_END  = 26;
constexpr std::size_t DIRECT_AT      = 5;

using Steps = std::array<uint8_t, AMDWraithPrismController::SPEED_STEPS>;

constexpr Steps NO_SPEED   = {0x00, 0x00, 0x00, 0x00, 0x00};
constexpr Steps FIXED      = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr Steps SLOW_CYCLE = {0x96, 0x8C, 0x80, 0x6E, 0x68};
constexpr Steps BREATH     = {0x3C, 0x37, 0x31, 0x2C, 0x26};
constexpr Steps WAVE       = {0x72, 0x68, 0x64, 0x62, 0x61};
constexpr Steps SWIRL      = {0x77, 0x74, 0x6E, 0x6B, 0x67};

// Fan and logo speed bytes by part mode 0..3.
constexpr std::array<Steps, 4> FAN_SPEEDS = {NO_SPEED, FIXED, SLOW_CYCLE, BREATH};

// Ring speed bytes and mode codes by ring mode 0..15.
constexpr std::array<Steps, AMDWraithPrismController::RING_MODES> RING_SPEEDS = {
    FIXED, BREATH, SLOW_CYCLE, NO_SPEED, NO_SPEED, NO_SPEED, NO_SPEED, WAVE,
    NO_SPEED, SWIRL, SWIRL, NO_SPEED, NO_SPEED, NO_SPEED, NO_SPEED, NO_SPEED};
constexpr std::array<uint8_t, AMDWraithPrismController::RING_MODES> RING_CODES = {
    0xFF, 0x03, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x05, 0xFF, 0xC3, 0x4A, 0x05, 0x00, 0x00, 0x00, 0x00};

// Row `mode`, column `step` of a speed table; a step past the row takes its
// last entry, a mode past the table has no speed.
template <std::size_t N>
uint8_t SpeedByte(const std::array<Steps, N>& table, uint8_t mode, uint8_t step)
{
    if(mode >= N)
    {
        return 0x00;
    }
    return table[mode][std::min<std::size_t>(step, Steps{}.size() - 1)];
}

uint8_t RingCode(uint8_t mode)
{
    return mode < RING_CODES.size() ? RING_CODES[mode] : 0x00;
}
}

AMDWraithPrismController::AMDWraithPrismController(hid_device* handle, const char* path)
    : dev(handle, path ? path : "", "AMDWraithPrismController")
{
}

std::string AMDWraithPrismController::GetLocation() const
{
    return dev.Location();
}

int AMDWraithPrismController::Exchange(std::span<const uint8_t> report, std::span<uint8_t, READ_SIZE> answer)
{
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
    // A timed read: a cooler that stops answering never holds up the update thread.
    return dev.Read(answer.data(), answer.size(), READ_TIMEOUT_MS);
}

void AMDWraithPrismController::Exchange(std::span<const uint8_t> report)
{
    std::array<uint8_t, READ_SIZE> answer = {};
    Exchange(report, answer);
}

std::string AMDWraithPrismController::GetFirmwareVersion()
{
    const std::array<uint8_t, 3> request = {0x00, CMD_FIRMWARE, 0x20};
    std::array<uint8_t, READ_SIZE> answer = {};
    const int got = Exchange(request, answer);

    std::string text;
    for(std::size_t i = 0; i < FIRMWARE_CHARS; i++)
    {
        const std::size_t at = FIRMWARE_AT + 2 * i;
        if(got <= 0 || at >= static_cast<std::size_t>(got) || answer[at] == 0)
        {
            break;
        }
        text.push_back(static_cast<char>(answer[at]));
    }
    return text;
}

void AMDWraithPrismController::SetFanMode(uint8_t mode, uint8_t speed_step, uint8_t brightness, bool random)
{
    fan = {mode, SpeedByte(FAN_SPEEDS, mode, speed_step), brightness, false, random};
}

void AMDWraithPrismController::SetLogoMode(uint8_t mode, uint8_t speed_step, uint8_t brightness, bool random)
{
    logo = {mode, SpeedByte(FAN_SPEEDS, mode, speed_step), brightness, false, random};
}

void AMDWraithPrismController::SetRingMode(uint8_t mode, uint8_t speed_step, uint8_t brightness, bool direction,
                                           bool random)
{
    ring = {mode, SpeedByte(RING_SPEEDS, mode, speed_step), brightness, direction, random};
}

void AMDWraithPrismController::SendChannelConfig(uint8_t channel, uint8_t mode_code, const PartState& state,
                                                 uint8_t red, uint8_t green, uint8_t blue)
{
    std::array<uint8_t, REPORT_SIZE> report = {0x00,
                                               CMD_CONFIG,
                                               0x2C,
                                               0x01,
                                               0x00,
                                               channel,
                                               state.speed,
                                               static_cast<uint8_t>((state.random ? RANDOM_BIT : 0)
                                                                    | (state.direction ? 1 : 0)),
                                               mode_code,
                                               0xFF,
                                               state.brightness,
                                               red,
                                               green,
                                               blue};
    std::fill(report.begin() + CONFIG_FILL_AT, report.end(), 0xFF);
    Exchange(report);
}

void AMDWraithPrismController::SetFanColor(uint8_t red, uint8_t green, uint8_t blue)
{
    // Fan and logo take their part mode as the mode code and no direction.
    SendChannelConfig(CHANNEL_FAN, fan.mode, fan, red, green, blue);
}

void AMDWraithPrismController::SetLogoColor(uint8_t red, uint8_t green, uint8_t blue)
{
    SendChannelConfig(CHANNEL_LOGO, logo.mode, logo, red, green, blue);
}

void AMDWraithPrismController::SetRingColor(uint8_t red, uint8_t green, uint8_t blue)
{
    std::array<uint8_t, REPORT_SIZE> map = {0x00, CMD_CONFIG, 0xA0, 0x01, 0x00, 0x00, 0x03, 0x00, 0x00, 0x05, 0x06};
    std::fill(map.begin() + MAP_MODES_AT, map.begin() + MAP_MODES_END, ring.mode);
    Exchange(map);
    // The ring's channel is its mode.
    SendChannelConfig(ring.mode, RingCode(ring.mode), ring, red, green, blue);
    SendApply();
}

void AMDWraithPrismController::SendEnableCommand(bool direct)
{
    const std::array<uint8_t, 3> report = {0x00, CMD_ENABLE, direct ? ENABLE_DIRECT : ENABLE_EFFECTS};
    Exchange(report);
}

void AMDWraithPrismController::SendApply()
{
    const std::array<uint8_t, 6> report = {0x00, CMD_CONFIG, 0x28, 0x00, 0x00, 0xE0};
    Exchange(report);
}

void AMDWraithPrismController::SendDirectPacket(uint8_t count, std::span<const uint8_t> led_ids,
                                                std::span<const rgb_color> colors)
{
    const uint8_t n = static_cast<uint8_t>(
        std::min<std::size_t>({count, MAX_DIRECT_LEDS, led_ids.size(), colors.size()}));
    std::array<uint8_t, REPORT_SIZE> report = {0x00, CMD_DIRECT, 0x01, n, 0x00};
    for(uint8_t i = 0; i < n; i++)
    {
        uint8_t* at = report.data() + DIRECT_AT + 4 * i;
        at[0]       = led_ids[i];
        PutRGB(at + 1, colors[i]);
    }
    Exchange(report);
}
