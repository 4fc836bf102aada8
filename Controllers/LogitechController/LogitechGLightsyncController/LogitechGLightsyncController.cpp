/*
 * Sends the lighting reports of a wired Lightsync mouse over two HID handles. The direct-mode
 * switch goes out as a 7-byte report on the short handle and zone effects as long reports on the
 * inherited one; after either, one answer is taken from the long handle. The indices and function
 * byte given at construction go into the reports, so the same code serves mice that differ only in
 * those.
 */
#include "LogitechGLightsyncController.h"

#include "Controllers/LogitechController/LogitechFixedReport.h"

#include <array>

namespace
{
constexpr std::size_t SHORT_REPORT_SIZE = 7;
constexpr uint8_t     SHORT_REPORT_ID   = 0x10;
constexpr uint8_t     FN_DIRECT_MODE    = 0x8A;
// The mouse answers every report; the answer is not examined. A mouse that
// never answers holds a hook for this long at most.
constexpr int         ANSWER_WAIT_MS    = 1000;
}

LogitechGLightsyncController::LogitechGLightsyncController(hid_device* short_handle, hid_device* long_handle,
                                                           const char* path, uint8_t device_index,
                                                           uint8_t feature_index, uint8_t function_byte,
                                                           std::string name)
    : HidFamilyController(long_handle, path, std::move(name), "LogitechGLightsyncController"),
      short_dev(short_handle, path ? path : "", "LogitechGLightsyncController"),
      device_index(device_index),
      feature_index(feature_index),
      function_byte(function_byte)
{
    // Write results are not acted on and not logged.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
    short_dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

void LogitechGLightsyncController::SetDirectMode(bool on)
{
    const uint8_t                                flag   = on ? 0x01 : 0x00;
    const std::array<uint8_t, SHORT_REPORT_SIZE> report = {SHORT_REPORT_ID, device_index, feature_index,
                                                           FN_DIRECT_MODE,  flag,         flag,
                                                           0x00};
    // Written to the short handle, while ReadAnswer() waits on the long one.
    short_dev.Send(HidReportKind::Output, report, SHORT_REPORT_SIZE);
    ReadAnswer();
}

void LogitechGLightsyncController::UpdateMouseLED(uint8_t mode, uint16_t speed, uint8_t zone, uint8_t red,
                                                  uint8_t green, uint8_t blue, uint8_t brightness)
{
    // The speed times 100, kept to 16 bits.
    const uint16_t     period = static_cast<uint16_t>(speed * 100);
    LogitechLongReport report =
        LogitechEffectReportFor(device_index, feature_index, function_byte, zone, mode, red, green, blue);
    // Each mode has its own argument offsets, with the period high byte first. Speed 50 gives 5000
    // = 0x1388, sent as 0x13 then 0x88. Speeds above 655 wrap: 656 gives 65600, which is kept as
    // 64.
    switch(mode)
    {
    case MODE_STATIC:
        report[9] = 0x02;
        break;
    case MODE_CYCLE:
        report[11] = static_cast<uint8_t>(period >> 8);
        report[12] = static_cast<uint8_t>(period & 0xFF);
        report[13] = brightness;
        break;
    case MODE_BREATHING:
        report[9]  = static_cast<uint8_t>(period >> 8);
        report[10] = static_cast<uint8_t>(period & 0xFF);
        report[12] = brightness;
        break;
    default:
        break;
    }
    dev.Send(HidReportKind::Output, report, LOGITECH_LONG_REPORT_SIZE);
    ReadAnswer();
}

// Takes one answer per report so that it does not stay queued for a later read. A silent mouse
// costs a full wait each time: a mode change on two zones sends three reports and can block for
// about 3 seconds.
void LogitechGLightsyncController::ReadAnswer()
{
    LogitechLongReport answer = {};
    dev.Read(answer.data(), answer.size(), ANSWER_WAIT_MS);
}
