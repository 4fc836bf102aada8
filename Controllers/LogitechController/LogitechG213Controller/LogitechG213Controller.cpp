#include "LogitechG213Controller.h"

#include "Controllers/LogitechController/LogitechFixedReport.h"

namespace
{
constexpr std::size_t REPORT_SIZE     = LOGITECH_LONG_REPORT_SIZE;
constexpr uint8_t     LIGHTING_FEAT   = 0x0C;
constexpr uint8_t     FN_SET_REGION   = 0x3A;
constexpr uint8_t     FN_SET_EFFECT   = 0x3C;
// Fixed bytes of the region and effect reports; their meaning is unknown.
constexpr uint8_t     REGION_FIXED_1  = 0x01;
constexpr uint8_t     REGION_FIXED_2  = 0x02;
constexpr uint8_t     EFFECT_FIXED_64 = 0x64;
// Each report is answered by one input report; the wait is bounded so that a
// lost answer cannot hold the update thread.
constexpr int         ANSWER_TIMEOUT_MS = 200;
// Effect speed on the wire: the mode's speed x 100.
constexpr uint16_t    SPEED_SCALE = 100;

using Report = LogitechLongReport;

Report Header(uint8_t function)
{
    return LogitechLongReportFor(LOGITECH_CABLED_DEVICE, LIGHTING_FEAT, function);
}
}

LogitechG213Controller::LogitechG213Controller(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "LogitechG213Controller")
{
    // Failed writes are dropped quietly, as the answers are.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

void LogitechG213Controller::SetDirect(uint8_t region, uint8_t red, uint8_t green, uint8_t blue)
{
    Report report = Header(FN_SET_REGION);
    report[4]     = region;
    report[5]     = REGION_FIXED_1;
    report[6]     = red;
    report[7]     = green;
    report[8]     = blue;
    report[9]     = REGION_FIXED_2;
    SendAndAwaitAnswer(report.data());
}

void LogitechG213Controller::SetMode(uint8_t mode, uint16_t speed, uint8_t direction, uint8_t red, uint8_t green,
                                     uint8_t blue)
{
    const uint16_t period = static_cast<uint16_t>(speed * SPEED_SCALE);
    const uint8_t  hi     = static_cast<uint8_t>(period >> 8);
    const uint8_t  lo     = static_cast<uint8_t>(period & 0xFF);

    Report report = Header(FN_SET_EFFECT);
    report[5]     = mode;
    report[6]     = red;
    report[7]     = green;
    report[8]     = blue;
    switch(mode)
    {
    case MODE_BREATHING:
        report[9]  = hi;
        report[10] = lo;
        report[12] = EFFECT_FIXED_64;
        break;
    case MODE_CYCLE:
        report[11] = hi;
        report[12] = lo;
        report[13] = EFFECT_FIXED_64;
        break;
    case MODE_WAVE:
        report[11] = hi;
        report[12] = lo;
        report[13] = direction;
        report[15] = hi;
        break;
    default:
        break;
    }
    SendAndAwaitAnswer(report.data());
}

void LogitechG213Controller::SendAndAwaitAnswer(const uint8_t* report)
{
    dev.Send(HidReportKind::Output, std::span<const uint8_t>(report, REPORT_SIZE), REPORT_SIZE);
    Report answer = {};
    dev.Read(answer.data(), answer.size(), ANSWER_TIMEOUT_MS);
}
