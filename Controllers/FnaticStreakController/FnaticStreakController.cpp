#include "FnaticStreakController.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr std::size_t REPORT_SIZE     = 65;
constexpr std::size_t CHUNK_SIZE      = 57;
constexpr std::size_t CHUNK_HEADER    = 8;
constexpr std::size_t MAX_PAYLOAD     = (1u << 24) - 1;
constexpr std::size_t STREAK65_REPORT = 64;

enum Command : uint8_t
{
    CMD_CLOSE_EFFECT = 0x04,
    CMD_EFFECT       = 0x05,
    CMD_KEEPALIVE    = 0x07,
    CMD_PER_KEY      = 0x0F,
    CMD_APPLY        = 0x13,
};

// Effect payloads start 05 profile 02: the last byte's meaning is unknown.
constexpr uint8_t EFFECT_FIXED = 0x02;

enum Effect : uint8_t
{
    EFFECT_PULSE            = 6,
    EFFECT_WAVE             = 7,
    EFFECT_REACTIVE         = 9,
    EFFECT_REACTIVE_RIPPLE  = 10,
    EFFECT_RAIN             = 11,
    EFFECT_RAINBOW_GRADIENT = 12,
    EFFECT_SPECTRUM_CYCLE   = 13,
};

void Put24(uint8_t* at, std::size_t v)
{
    at[0] = static_cast<uint8_t>(v & 0xFF);
    at[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    at[2] = static_cast<uint8_t>((v >> 16) & 0xFF);
}
}

FnaticStreakController::FnaticStreakController(hid_device* handle, const hid_device_info& info, std::string name_in,
                                               FnaticStreakKind kind_in)
    : dev(handle, info.path ? info.path : "", "FnaticStreakController"), name(std::move(name_in)), kind(kind_in)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%.2X.%.2X", (info.release_number >> 8) & 0xFF, info.release_number & 0xFF);
    version = text;
}

void FnaticStreakController::SendFramedLocked(const std::vector<uint8_t>& payload)
{
    const std::size_t n = payload.size();
    if(n == 0 || n > MAX_PAYLOAD)
    {
        return;
    }
    for(std::size_t offset = 0; offset < n; offset += CHUNK_SIZE)
    {
        std::array<uint8_t, REPORT_SIZE> report = {0x00, payload[0]};
        Put24(&report[2], n);
        Put24(&report[5], offset);
        const std::size_t take = std::min(CHUNK_SIZE, n - offset);
        std::copy_n(payload.begin() + offset, take, report.begin() + CHUNK_HEADER);
        dev.Send(HidReportKind::Output, report, REPORT_SIZE);
    }
}

void FnaticStreakController::SendCommand(const std::vector<uint8_t>& payload)
{
    std::lock_guard<std::mutex> lock(frame_lock);
    SendFramedLocked(payload);
    if(!payload.empty() && payload[0] == CMD_EFFECT)
    {
        SendFramedLocked({CMD_APPLY});
        SendFramedLocked({CMD_CLOSE_EFFECT, profile});
    }
}

void FnaticStreakController::SendKeepalive()
{
    SendCommand({CMD_KEEPALIVE});
}

void FnaticStreakController::SetLEDColors(const std::vector<led>& leds, const std::vector<rgb_color>& colors,
                                          uint32_t brightness)
{
    led_buffer.fill(0);
    const std::size_t count = std::min(leds.size(), colors.size());
    for(std::size_t i = 0; i < count; i++)
    {
        const std::size_t p = leds[i].value;
        if(p >= KeyCount())
        {
            continue;
        }
        uint32_t channels[3] = {RGBGetRValue(colors[i]), RGBGetGValue(colors[i]), RGBGetBValue(colors[i])};
        for(std::size_t c = 0; c < 3; c++)
        {
            const uint32_t v    = brightness < 100 ? channels[c] * brightness / 100 : channels[c];
            led_buffer[3 * p + c] = static_cast<uint8_t>(v);
        }
    }
}

void FnaticStreakController::SendLEDs()
{
    if(kind == FNATIC_STREAK_65)
    {
        // The Streak65 takes one report, and it carries key slot 0 only.
        std::array<uint8_t, STREAK65_REPORT> report = {0x0F, 0x15, 0, 0, 0, 0, 0, 0x0F, 0x03};
        std::fill(report.begin() + 9, report.begin() + 25, 0xFF);
        std::copy_n(led_buffer.begin(), 3, report.begin() + 25);
        std::lock_guard<std::mutex> lock(frame_lock);
        dev.Send(HidReportKind::Output, report, STREAK65_REPORT);
        return;
    }
    std::vector<uint8_t> payload(2 + 3 * KeyCount());
    payload[0] = CMD_PER_KEY;
    payload[1] = 0x03;
    std::copy_n(led_buffer.begin(), 3 * KeyCount(), payload.begin() + 2);
    SendCommand(payload);
}

void FnaticStreakController::SetPulse(uint8_t random, uint8_t r, uint8_t g, uint8_t b, uint8_t speed)
{
    SendCommand({CMD_EFFECT, profile, EFFECT_FIXED, EFFECT_PULSE, random, r, g, b, speed});
}

void FnaticStreakController::SetWave(uint8_t random, uint8_t r, uint8_t g, uint8_t b, uint8_t speed, uint8_t direction)
{
    SendCommand({CMD_EFFECT, profile, EFFECT_FIXED, EFFECT_WAVE, random, r, g, b, speed, direction});
}

void FnaticStreakController::SetReactive(uint8_t random, uint8_t r, uint8_t g, uint8_t b, uint8_t speed)
{
    SendCommand({CMD_EFFECT, profile, EFFECT_FIXED, EFFECT_REACTIVE, random, r, g, b, speed, 0x01});
}

void FnaticStreakController::SetReactiveRipple(uint8_t random, uint8_t r, uint8_t g, uint8_t b, uint8_t speed)
{
    SendCommand({CMD_EFFECT, profile, EFFECT_FIXED, EFFECT_REACTIVE_RIPPLE, random, r, g, b, speed, 0x01});
}

void FnaticStreakController::SetRain(uint8_t random, uint8_t r, uint8_t g, uint8_t b, uint8_t speed, uint8_t direction)
{
    const uint8_t rain_random = random == 1 ? 2 : random;
    SendCommand({CMD_EFFECT, profile, EFFECT_FIXED, EFFECT_RAIN, rain_random, r, g, b, speed, direction});
}

void FnaticStreakController::AppendStops(std::vector<uint8_t>& payload, const std::vector<rgb_color>& stops,
                                         const std::vector<uint8_t>& positions)
{
    const std::size_t n = std::min({stops.size(), positions.size(), MAX_STOPS});
    payload.push_back(static_cast<uint8_t>(n));
    for(std::size_t i = 0; i < MAX_STOPS; i++)
    {
        if(i < n)
        {
            payload.insert(payload.end(), {static_cast<uint8_t>(RGBGetRValue(stops[i])),
                                           static_cast<uint8_t>(RGBGetGValue(stops[i])),
                                           static_cast<uint8_t>(RGBGetBValue(stops[i])), positions[i]});
        }
        else
        {
            payload.insert(payload.end(), 4, 0);
        }
    }
}

void FnaticStreakController::SetRainbowGradient(const std::vector<rgb_color>& stops,
                                                const std::vector<uint8_t>& positions)
{
    std::vector<uint8_t> payload = {CMD_EFFECT, profile, EFFECT_FIXED, EFFECT_RAINBOW_GRADIENT};
    AppendStops(payload, stops, positions);
    SendCommand(payload);
}

void FnaticStreakController::SetSpectrumCycle(const std::vector<rgb_color>& stops,
                                              const std::vector<uint8_t>& positions, uint8_t speed)
{
    std::vector<uint8_t> payload = {CMD_EFFECT, profile, EFFECT_FIXED, EFFECT_SPECTRUM_CYCLE, 0x01};
    AppendStops(payload, stops, positions);
    payload.push_back(speed);
    SendCommand(payload);
}
