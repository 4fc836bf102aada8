#include "LogitechG815Controller.h"

#include "Controllers/LogitechController/LogitechFixedReport.h"

namespace
{
constexpr std::size_t REPORT_SIZE = LOGITECH_LONG_REPORT_SIZE;

constexpr uint8_t FEAT_SETUP_A  = 0x08;
constexpr uint8_t FEAT_SETUP_B  = 0x0F;
constexpr uint8_t FEAT_FRAME    = 0x10;
constexpr uint8_t FEAT_EFFECT   = 0x0D;
constexpr uint8_t FN_SETUP_1    = 0x3E;
constexpr uint8_t FN_SETUP_2    = 0x1E;
constexpr uint8_t FN_COMMIT     = 0x7F;
constexpr uint8_t FN_SINGLE_KEY = 0x1F;
constexpr uint8_t FN_EFFECT     = 0x3D;
// Fixed bytes of the setup and effect reports; their meaning is unknown.
constexpr uint8_t SETUP_FLAG    = 0x01;
constexpr uint8_t EFFECT_FIXED  = 0x64;
// Effect period on the wire: the mode's speed x 100.
constexpr uint16_t SPEED_SCALE = 100;

// The keyboard answers every report. Frame and commit answers are awaited for
// 300 ms; the others would be awaited without end, so they are bounded too,
// lest a silent keyboard hold the update thread.
constexpr int FRAME_ANSWER_MS   = 300;
constexpr int SETUP_ANSWER_MS   = 1000;

using Report = LogitechLongReport;

Report Header(uint8_t feature, uint8_t function)
{
    return LogitechLongReportFor(LOGITECH_CABLED_DEVICE, feature, function);
}
}

LogitechG815Controller::LogitechG815Controller(hid_device* dev_handle, hid_device* dev2_handle, const char* path,
                                               std::string name)
    : HidFamilyController(dev_handle, path, std::move(name), "LogitechG815Controller"), dev2(dev2_handle)
{
    // Lost reports are not repeated: failures are dropped quietly.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

LogitechG815Controller::~LogitechG815Controller()
{
    if(dev2)
    {
        hid_close(dev2);
    }
}

void LogitechG815Controller::BeginDirectMode()
{
    SendAndAwait(Header(FEAT_SETUP_A, FN_SETUP_1).data(), SETUP_ANSWER_MS);
    SendAndAwait(Header(FEAT_SETUP_A, FN_SETUP_2).data(), SETUP_ANSWER_MS);

    Report third = Header(FEAT_SETUP_B, FN_SETUP_2);
    third[16]    = SETUP_FLAG;
    SendAndAwait(third.data(), SETUP_ANSWER_MS);

    Report fourth = Header(FEAT_SETUP_B, FN_SETUP_2);
    fourth[4]     = SETUP_FLAG;
    fourth[16]    = SETUP_FLAG;
    SendAndAwait(fourth.data(), SETUP_ANSWER_MS);
}

void LogitechG815Controller::Commit()
{
    SendAndAwait(Header(FEAT_FRAME, FN_COMMIT).data(), FRAME_ANSWER_MS);
}

void LogitechG815Controller::SetDirectKey(uint8_t key_code, uint8_t red, uint8_t green, uint8_t blue)
{
    Report report = Header(FEAT_FRAME, FN_SINGLE_KEY);
    report[4]     = key_code;
    report[5]     = red;
    report[6]     = green;
    report[7]     = blue;
    SendAndAwait(report.data(), SETUP_ANSWER_MS);
}

void LogitechG815Controller::SendDirectFrame(uint8_t function, const FramePayload& payload)
{
    Report report = Header(FEAT_FRAME, function);
    std::copy(payload.begin(), payload.end(), report.begin() + 4);
    SendAndAwait(report.data(), FRAME_ANSWER_MS);
}

void LogitechG815Controller::SetZoneMode(uint8_t zone, uint8_t mode, uint16_t speed, uint8_t red, uint8_t green,
                                         uint8_t blue)
{
    if(mode != MODE_BREATHING && mode != MODE_CYCLE)
    {
        return;
    }
    const uint16_t period = static_cast<uint16_t>(speed * SPEED_SCALE);
    const uint8_t  hi     = static_cast<uint8_t>(period >> 8);
    const uint8_t  lo     = static_cast<uint8_t>(period & 0xFF);

    Report report = Header(FEAT_EFFECT, FN_EFFECT);
    report[4]     = zone;
    report[5]     = mode;
    report[6]     = red;
    report[7]     = green;
    report[8]     = blue;
    if(mode == MODE_BREATHING)
    {
        report[9]  = hi;
        report[10] = lo;
        report[12] = EFFECT_FIXED;
    }
    else
    {
        report[11] = hi;
        report[12] = lo;
        report[13] = EFFECT_FIXED;
    }
    SendAndAwait(report.data(), SETUP_ANSWER_MS);
}

void LogitechG815Controller::SetMode(uint8_t mode, uint16_t speed, uint8_t red, uint8_t green, uint8_t blue)
{
    SetZoneMode(0, mode, speed, red, green, blue);
    SetZoneMode(1, mode, speed, red, green, blue);
    Commit();
}

void LogitechG815Controller::SendAndAwait(const uint8_t* report, int timeout_ms)
{
    dev.Send(HidReportKind::Output, std::span<const uint8_t>(report, REPORT_SIZE), REPORT_SIZE);
    Report answer = {};
    dev.Read(answer.data(), answer.size(), timeout_ms);
}
