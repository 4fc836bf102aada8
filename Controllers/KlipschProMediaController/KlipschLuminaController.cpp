#include "KlipschLuminaController.h"

#include <array>
#include <chrono>
#include <cstring>

using namespace std::chrono_literals;

namespace
{
constexpr std::size_t    BUFFER_SIZE      = 257;
constexpr uint8_t        MAGIC[]          = {0xA5, 0x5A, 0x70};
constexpr uint8_t        CMD_EFFECT       = 0x0B;
constexpr uint8_t        CMD_BRIGHTNESS   = 0x0F;
constexpr uint8_t        CMD_DIRECT       = 0x11;
constexpr uint8_t        CMD_COLORS       = 0x1A;
constexpr auto           STATE_TIMEOUT    = 15s;
constexpr long long      QUERY_PAUSE_MS   = 100;
// The query sleeps 100 ms per try, so 15 s hold this many; the count bounds
// the loop even where the clock stands still.
constexpr int            MAX_QUERIES      = 15000 / QUERY_PAUSE_MS + 1;
constexpr long long      EFFECT_PAUSE_MS  = 300;
constexpr long long      STREAM_PAUSE_MS  = 200;
constexpr long long      FRAME_SPACING_MS = 50;

using Buffer = std::array<uint8_t, BUFFER_SIZE>;

bool HasMagic(const Buffer& b)
{
    return b[1] == MAGIC[0] && b[2] == MAGIC[1] && b[3] == MAGIC[2];
}

// A text of at most `max` bytes from `at`, ending at the first zero byte.
std::string TextAt(const Buffer& b, std::size_t at, std::size_t max)
{
    const char* start = reinterpret_cast<const char*>(b.data() + at);
    return std::string(start, strnlen(start, max));
}

uint8_t R(rgb_color c) { return static_cast<uint8_t>(RGBGetRValue(c)); }
uint8_t G(rgb_color c) { return static_cast<uint8_t>(RGBGetGValue(c)); }
uint8_t B(rgb_color c) { return static_cast<uint8_t>(RGBGetBValue(c)); }
}

KlipschLuminaController::KlipschLuminaController(const hidapi_wrapper& wrapper, hid_device* command,
                                                 hid_device* streaming, std::string path)
    : wrapper(wrapper), command_handle(command), streaming_handle(streaming), location(std::move(path)),
      last_frame(Clock::Now())
{
    ReadState();
}

KlipschLuminaController::~KlipschLuminaController()
{
    if(streaming_handle)
    {
        wrapper.hid_close(streaming_handle);
    }
    if(command_handle)
    {
        wrapper.hid_close(command_handle);
    }
}

void KlipschLuminaController::ReadState()
{
    const Clock::time_point start = Clock::Now();
    for(int attempt = 0; attempt < MAX_QUERIES; attempt++)
    {
        Buffer query{};
        std::copy(std::begin(MAGIC), std::end(MAGIC), query.begin() + 1);
        wrapper.hid_write(command_handle, query.data(), query.size());
        Clock::SleepMs(QUERY_PAUSE_MS);

        Buffer reply{};
        const int got = wrapper.hid_get_input_report(command_handle, reply.data(), reply.size());
        if(got > 0 && HasMagic(reply))
        {
            effect     = reply[13];
            brightness = reply[50];
            color_1    = ToRGBColor(reply[54], reply[55], reply[56]);
            color_2    = ToRGBColor(reply[57], reply[58], reply[59]);
            serial     = TextAt(reply, 14, 15);
            firmware   = TextAt(reply, 35, 5);
            return;
        }
        if(Clock::Now() - start >= STATE_TIMEOUT)
        {
            break;
        }
    }
    effect = EFFECT_NONE;
}

void KlipschLuminaController::SendCommand(uint8_t command, const uint8_t* payload, std::size_t length)
{
    // The length byte, the payload and the checksum must fit the buffer.
    if(length > BUFFER_SIZE - 8)
    {
        return;
    }
    Buffer frame{};
    std::copy(std::begin(MAGIC), std::end(MAGIC), frame.begin() + 1);
    frame[4]            = command;
    const std::size_t n = length + 7;
    frame[5]            = static_cast<uint8_t>(n);
    if(length > 0)
    {
        std::memcpy(frame.data() + 7, payload, length);
    }
    uint8_t sum = 0;
    for(std::size_t i = 1; i < n; i++)
    {
        sum = static_cast<uint8_t>(sum + frame[i]);
    }
    frame[n] = static_cast<uint8_t>(-sum);
    wrapper.hid_write(command_handle, frame.data(), frame.size());
}

void KlipschLuminaController::SetMode(uint8_t new_effect)
{
    ReadState();
    bool changed = false;
    if(new_effect != effect)
    {
        SendCommand(CMD_EFFECT, &new_effect, 1);
        effect  = new_effect;
        color_1 = 0;
        color_2 = 0;
        changed = true;
        Clock::SleepMs(EFFECT_PAUSE_MS);
    }
    if(streaming_handle && new_effect == EFFECT_DIRECT && (changed || !streaming))
    {
        const uint8_t report[] = {0x06, 0x01};
        wrapper.hid_send_feature_report(streaming_handle, report, sizeof(report));
        Clock::SleepMs(STREAM_PAUSE_MS);
        streaming = true;
    }
}

void KlipschLuminaController::SetBrightness(uint8_t new_brightness)
{
    if(new_brightness == brightness)
    {
        return;
    }
    const uint8_t payload[] = {0x01, new_brightness};
    SendCommand(CMD_BRIGHTNESS, payload, sizeof(payload));
    brightness = new_brightness;
}

void KlipschLuminaController::SetColors(rgb_color c1, rgb_color c2)
{
    if(c1 == color_1 && c2 == color_2)
    {
        return;
    }
    const uint8_t payload[] = {R(c1), G(c1), B(c1), R(c2), G(c2), B(c2)};
    SendCommand(CMD_COLORS, payload, sizeof(payload));
    color_1 = c1;
    color_2 = c2;
}

void KlipschLuminaController::SetDirect(std::span<const rgb_color> colors)
{
    const long long elapsed = Clock::ElapsedMs(last_frame);
    if(elapsed < FRAME_SPACING_MS)
    {
        Clock::SleepMs(FRAME_SPACING_MS - elapsed);
    }
    std::array<uint8_t, 3 * FRAME_COLORS> payload{};
    for(std::size_t i = 0; i < FRAME_COLORS && i < colors.size(); i++)
    {
        payload[3 * i]     = R(colors[i]);
        payload[3 * i + 1] = G(colors[i]);
        payload[3 * i + 2] = B(colors[i]);
    }
    SendCommand(CMD_DIRECT, payload.data(), payload.size());
    last_frame = Clock::Now();
}
