#include "HyperXMicrophoneV2Controller.h"

#include "Clock.h"
#include "LogManager.h"

#include <array>
#include <chrono>
#include <cstdio>

namespace
{
constexpr std::size_t REPORT_SIZE        = 64;
constexpr std::size_t ECHO_AT            = 14;
constexpr std::size_t COLORS_PER_PACKET  = 20;
constexpr std::size_t PACKETS            = 6;
constexpr uint8_t     TARGET_LIVE        = 0x02;
constexpr uint8_t     TARGET_SAVE        = 0x04;

constexpr int         FLUSH_WAIT_MS      = 10;
// A microphone that keeps answering still ends the flush.
constexpr int         MAX_FLUSH_READS    = 64;
constexpr uint32_t    FLUSH_AFTER        = 5;
constexpr uint32_t    PAUSE_AFTER        = 10;
constexpr long long   ERROR_WINDOW_NS    = 10'000'000'000LL;
constexpr long long   PAUSE_NS           = 5'000'000'000LL;

long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::Now().time_since_epoch()).count();
}
}

HyperXMicrophoneV2Controller::HyperXMicrophoneV2Controller(hid_device* handle, const char* path, std::string name)
    : dev(handle, path ? path : "", name), name(name), last_error_time(NowNs()), paused_until(NowNs())
{
}

bool HyperXMicrophoneV2Controller::IsPaused() const
{
    return NowNs() < paused_until;
}

void HyperXMicrophoneV2Controller::Exchange(const std::vector<uint8_t>& report)
{
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
    WaitForResponse(report, ANSWER_WAIT_MS);
}

void HyperXMicrophoneV2Controller::SendReport(std::initializer_list<uint8_t> head)
{
    Exchange(std::vector<uint8_t>(head));
}

bool HyperXMicrophoneV2Controller::WaitForResponse(std::span<const uint8_t> request, int timeout_ms)
{
    std::array<uint8_t, REPORT_SIZE> reply{};
    const int got = dev.Read(reply.data(), reply.size(), timeout_ms);
    if(got <= 0)
    {
        LOG_WARNING("[%s] No response received from device (timeout: %d ms)", name.c_str(), timeout_ms);
        HandleCommunicationError();
        return false;
    }
    const uint8_t want0 = request.size() > 0 ? request[0] : 0;
    const uint8_t want1 = request.size() > 1 ? request[1] : 0;
    if(reply[ECHO_AT] == want0 && reply[ECHO_AT + 1] == want1)
    {
        return true;
    }
    std::string hex;
    for(int i = 0; i < got && i < static_cast<int>(REPORT_SIZE); i++)
    {
        char byte[3];
        std::snprintf(byte, sizeof(byte), "%02x", reply[i]);
        hex += byte;
    }
    LOG_WARNING("[%s] Invalid response from device. Expected echo of bytes [0x%02X 0x%02X] at positions 14-15, but "
                "got [0x%02X 0x%02X]. Full response: %s",
                name.c_str(), want0, want1, reply[ECHO_AT], reply[ECHO_AT + 1], hex.c_str());
    HandleCommunicationError();
    return false;
}

void HyperXMicrophoneV2Controller::HandleCommunicationError()
{
    const long long now = NowNs();
    if(now - last_error_time >= ERROR_WINDOW_NS)
    {
        error_count = 1;
    }
    else
    {
        error_count++;
        if(error_count >= FLUSH_AFTER)
        {
            LOG_WARNING("[%s] Multiple communication errors detected (%d). Flushing input buffer to clear stale "
                        "responses.",
                        name.c_str(), static_cast<int>(error_count));
            std::array<uint8_t, REPORT_SIZE> stale{};
            int                              flushed = 0;
            while(flushed < MAX_FLUSH_READS && dev.Read(stale.data(), stale.size(), FLUSH_WAIT_MS) > 0)
            {
                flushed++;
            }
            if(flushed > 0)
            {
                LOG_DEBUG("[%s] Flushed %d stale response(s) from input buffer", name.c_str(), flushed);
            }
        }
        if(error_count >= PAUSE_AFTER)
        {
            LOG_ERROR("[%s] Multiple consecutive communication errors detected. Another program may be controlling "
                      "this device. Pausing updates for 5 seconds.",
                      name.c_str());
            error_count  = 0;
            paused_until = NowNs() + PAUSE_NS;
        }
    }
    last_error_time = now;
}

void HyperXMicrophoneV2Controller::SendColorPackets(const std::vector<rgb_color>& colors, uint8_t target)
{
    for(std::size_t n = 0; n < PACKETS; n++)
    {
        std::vector<uint8_t> report(REPORT_SIZE, 0);
        report[0] = 0x44;
        report[1] = target;
        report[2] = static_cast<uint8_t>(n);
        for(std::size_t k = 0; k < COLORS_PER_PACKET; k++)
        {
            const std::size_t i = n * COLORS_PER_PACKET + k;
            // Past the list, or past the microphone's 108 LEDs: black.
            if(i >= LED_COUNT || i >= colors.size())
            {
                break;
            }
            report[4 + 3 * k] = static_cast<uint8_t>(RGBGetRValue(colors[i]));
            report[5 + 3 * k] = static_cast<uint8_t>(RGBGetGValue(colors[i]));
            report[6 + 3 * k] = static_cast<uint8_t>(RGBGetBValue(colors[i]));
        }
        Exchange(report);
    }
}

void HyperXMicrophoneV2Controller::SendDirect(std::vector<rgb_color> colors)
{
    std::lock_guard<std::mutex> lock(sequence_lock);
    if(IsPaused())
    {
        return;
    }
    SendReport({0x44, 0x01, 0x06});
    SendColorPackets(colors, TARGET_LIVE);
}

void HyperXMicrophoneV2Controller::SaveColors(std::vector<rgb_color> colors)
{
    std::lock_guard<std::mutex> lock(sequence_lock);
    if(IsPaused())
    {
        return;
    }
    SendReport({0x44, 0x03, 0x01, 0x06});
    SendColorPackets(colors, TARGET_SAVE);
    SendReport({0x42, 0x02, 0x00, 0x00, 0x00, 0xE8, 0x03});
    SendReport({0x40, 0x01, 0x00, 0x00, 0xFF});
}
