/*
 * Turns zone, mode and colour values into HID++ long reports for the headset and sends them. The
 * setters share one header builder, add their own bytes and hand the result to a single retrying
 * sender, which takes one answer off the device once a write is accepted. No lighting state is
 * kept between calls, so a caller has to send each zone it wants changed.
 */
#include "LogitechG933Controller.h"

#include "Clock.h"
#include "Controllers/LogitechController/LogitechFixedReport.h"

namespace
{
constexpr std::size_t REPORT_SIZE    = LOGITECH_LONG_REPORT_SIZE;
constexpr uint8_t     LIGHTING_FEAT  = 0x04;
constexpr uint8_t     FN_ZONE_COLOR  = 0x3A;
constexpr uint8_t     FN_LIGHT_ON    = 0xCA;
constexpr uint8_t     FN_LIGHT_OFF   = 0x3F;
// Sent with a direct colour; its meaning is unknown.
constexpr uint8_t     DIRECT_FIXED   = 0x02;

// A refused write gets two more tries, 10 ms apart; the answer is read and
// not examined.
constexpr int SEND_ATTEMPTS       = 3;
constexpr int PRE_WRITE_PAUSE_MS  = 1;
constexpr int PRE_READ_PAUSE_MS   = 1;
constexpr int RETRY_PAUSE_MS      = 10;
constexpr int ANSWER_TIMEOUT_MS   = 20;

using Report = LogitechLongReport;

// The zone goes in byte 4, right after the four header bytes, so callers fill in from byte 5.
Report Header(uint8_t function, uint8_t zone)
{
    Report report = LogitechLongReportFor(LOGITECH_CABLED_DEVICE, LIGHTING_FEAT, function);
    report[4]     = zone;
    return report;
}
}

LogitechG933Controller::LogitechG933Controller(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "LogitechG933Controller")
{
    // A report still refused after its retries is dropped quietly.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

void LogitechG933Controller::SetZoneColor(uint8_t zone, uint8_t mode, uint8_t red, uint8_t green, uint8_t blue)
{
    Report report = Header(FN_ZONE_COLOR, zone);
    report[5]     = mode;
    report[6]     = red;
    report[7]     = green;
    report[8]     = blue;
    report[9]     = mode == MODE_DIRECT ? DIRECT_FIXED : 0x00;
    SendWithRetries(report.data());
}

void LogitechG933Controller::SetDirectMode(uint8_t zone)
{
    // The temporary report lives until the end of the full expression, so the pointer stays valid
    // for the whole call.
    SendWithRetries(Header(FN_LIGHT_ON, zone).data());
}

void LogitechG933Controller::SetOffMode(uint8_t zone)
{
    SendWithRetries(Header(FN_LIGHT_OFF, zone).data());
}

// The length is not passed, so `report` must point at REPORT_SIZE readable bytes.
void LogitechG933Controller::SendWithRetries(const uint8_t* report)
{
    for(int attempt = 0; attempt < SEND_ATTEMPTS; attempt++)
    {
        Clock::SleepMs(PRE_WRITE_PAUSE_MS);
        if(dev.Send(HidReportKind::Output, std::span<const uint8_t>(report, REPORT_SIZE), REPORT_SIZE))
        {
            Clock::SleepMs(PRE_READ_PAUSE_MS);
            Report answer = {};
            dev.Read(answer.data(), answer.size(), ANSWER_TIMEOUT_MS);
            return;
        }
        // The pause also follows the last refused write, so a call that fails throughout takes at
        // least 3 x (1 + 10) = 33 ms.
        Clock::SleepMs(RETRY_PAUSE_MS);
    }
}
