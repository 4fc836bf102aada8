/*
 * Drives the Riing Quad hub and keeps each channel's last report, which a keep-alive thread sends
 * again. The constructor reads the name, runs the start exchange, prepares the kept reports and
 * only then starts the thread. From that point the mode, the reports and the sends are shared
 * between threads under report_mutex.
 */
#include "ThermaltakeRiingQuadController.h"

#include "Controllers/ThermaltakeRiingController/ThermaltakeRiingCommon.h"

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace ThermaltakeRiing;

namespace
{
constexpr int         START_READ_TIMEOUT_MS = 250;
// The hub is sent all five channels again when the last resend is this old,
// checked once a second; the hooks' own reports do not count.
constexpr auto        KEEPALIVE_TICK        = std::chrono::seconds(1);
constexpr auto        KEEPALIVE_STALE       = std::chrono::seconds(3);
// (193 - 4 - 1) / 3 = 62 LEDs, above the adapter's limit of 20 per header.
constexpr std::size_t MAX_LEDS_PER_REPORT
    = (ThermaltakeRiingQuadController::REPORT_SIZE - MODE_BYTE - 1) / COLOR_BYTES_PER_LED;
}

ThermaltakeRiingQuadController::ThermaltakeRiingQuadController(hid_device* dev_handle, const char* path)
    : dev(dev_handle, path ? path : "", "Thermaltake Riing Quad"),
      keepalive(report_mutex, KEEPALIVE_TICK, KEEPALIVE_STALE, [this] { SendKeepalive(); })
{
    name = ReadHubName(dev);
    SendStart(dev, REPORT_SIZE, START_READ_TIMEOUT_MS);

    for(auto& report : channel_reports)
    {
        // Has to be in place before Start, since the thread sends these buffers as they are.
        std::memcpy(report.data(), CMD_CHANNEL, sizeof(CMD_CHANNEL));
    }
    keepalive.Start();
}

ThermaltakeRiingQuadController::~ThermaltakeRiingQuadController()
{
    // Ends the thread while everything its callback uses still exists.
    keepalive.Stop();
}

std::string ThermaltakeRiingQuadController::GetName() const
{
    return name;
}

std::string ThermaltakeRiingQuadController::GetLocation() const
{
    return dev.Location();
}

std::string ThermaltakeRiingQuadController::GetSerial()
{
    return dev.SerialString();
}

void ThermaltakeRiingQuadController::SetMode(uint8_t mode, uint8_t speed)
{
    std::lock_guard<std::mutex> lock(report_mutex);
    current_mode  = mode;
    current_speed = speed;
}

void ThermaltakeRiingQuadController::SetChannelLEDs(uint8_t channel, const rgb_color* colors, unsigned int count)
{
    if(channel >= channel_reports.size())
    {
        return;
    }
    // Held from the first changed byte through the send, so a resend under the same mutex cannot
    // pick up a half-written report.
    std::lock_guard<std::mutex> lock(report_mutex);
    auto&                       report = channel_reports[channel];
    report[CHANNEL_BYTE]               = static_cast<uint8_t>(channel + 1);
    report[MODE_BYTE]                  = ModeByte(current_mode, current_speed);
    PutGRB(report.data() + MODE_BYTE + 1, colors, std::min<std::size_t>(count, MAX_LEDS_PER_REPORT));
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

// Takes no lock itself: report_mutex was handed to keepalive in the constructor, and this callback
// counts on it being held.
void ThermaltakeRiingQuadController::SendKeepalive()
{
    bool sent = true;
    for(const auto& report : channel_reports)
    {
        // Send stands left of &&, so the remaining channels still go out after one fails; swapped
        // operands would skip them.
        sent = dev.Send(HidReportKind::Output, report, REPORT_SIZE) && sent;
    }
    if(sent)
    {
        // Noted only when all five reports went out, so after a failure the resend stays due.
        keepalive.NoteWrite();
    }
}
