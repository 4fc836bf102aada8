#include "LogitechG915Controller.h"

#include "Controllers/LogitechController/LogitechFixedReport.h"

#include <algorithm>
#include <cstring>

namespace
{
// The index a receiver gives its keyboard.
constexpr uint8_t RECEIVER_DEVICE = 0x01;

constexpr uint8_t FN_SETUP_A     = 0x3E;
constexpr uint8_t FN_SETUP_B     = 0x1E;
constexpr uint8_t FN_PREPARE     = 0x5E;
constexpr uint8_t FN_ZONE_EFFECT = 0x1E;

// Setup and effect reports wait for their answer; the keyboard answers in a
// few milliseconds, the bound only keeps a lost answer from holding us.
constexpr int SETUP_TIMEOUT_MS = 1000;
constexpr int FRAME_TIMEOUT_MS = 300;

// Effect period on the wire: the mode's speed x 100.
constexpr uint16_t SPEED_SCALE = 100;

constexpr uint8_t MODE_STATIC    = 1;
constexpr uint8_t MODE_BREATHING = 2;
constexpr uint8_t MODE_CYCLE     = 3;
constexpr uint8_t MODE_WAVE      = 4;
constexpr uint8_t MODE_RIPPLE    = 5;

// The second zone runs the nearest effect of its own.
uint8_t SecondZoneMode(uint8_t mode)
{
    switch(mode)
    {
    case MODE_BREATHING:
        return MODE_CYCLE;
    case MODE_CYCLE:
    case MODE_WAVE:
        return MODE_BREATHING;
    case MODE_RIPPLE:
        return MODE_STATIC;
    default:
        return mode;
    }
}
}

LogitechG915Controller::LogitechG915Controller(hid_device* handle, const char* path, bool wired, std::string name)
    : HidFamilyController(handle, path, std::move(name), "LogitechG915Controller"),
      device_index(wired ? LOGITECH_CABLED_DEVICE : RECEIVER_DEVICE),
      setup_index(wired ? 0x0E : 0x0F),
      effect_index(wired ? 0x09 : 0x0A),
      frame_index(wired ? 0x0A : 0x0B)
{
    // Failed writes are dropped quietly, as the answers are.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

void LogitechG915Controller::BeginDirectMode()
{
    LogitechLongReport report = LogitechLongReportFor(device_index, setup_index, FN_SETUP_A);
    Exchange(report.data(), SETUP_TIMEOUT_MS);

    report = LogitechLongReportFor(device_index, setup_index, FN_SETUP_B);
    Exchange(report.data(), SETUP_TIMEOUT_MS);

    report     = LogitechLongReportFor(device_index, effect_index, FN_SETUP_B);
    report[16] = 0x01;
    Exchange(report.data(), SETUP_TIMEOUT_MS);

    report[4] = 0x01;
    Exchange(report.data(), SETUP_TIMEOUT_MS);
}

void LogitechG915Controller::PrepareEffect()
{
    LogitechLongReport report = LogitechLongReportFor(device_index, effect_index, FN_PREPARE);
    report[4]                 = 0x01;
    report[5]                 = 0x03;
    report[6]                 = 0x07;
    Exchange(report.data(), SETUP_TIMEOUT_MS);
}

void LogitechG915Controller::Commit()
{
    const LogitechLongReport report = LogitechLongReportFor(device_index, frame_index, FRAME_COMMIT);
    Exchange(report.data(), FRAME_TIMEOUT_MS);
}

void LogitechG915Controller::SetDirectKey(uint8_t key_code, uint8_t red, uint8_t green, uint8_t blue)
{
    LogitechLongReport report = LogitechLongReportFor(device_index, frame_index, FRAME_KEY_QUAD);
    report[4]                 = key_code;
    report[5]                 = red;
    report[6]                 = green;
    report[7]                 = blue;
    Exchange(report.data(), FRAME_TIMEOUT_MS);
}

void LogitechG915Controller::SendDirectFrame(uint8_t function, const uint8_t* payload, std::size_t length)
{
    if(!payload || length < 4)
    {
        return;
    }
    LogitechLongReport report = LogitechLongReportFor(device_index, frame_index, function);
    std::memcpy(report.data() + 4, payload, std::min(length, FRAME_PAYLOAD));
    Exchange(report.data(), FRAME_TIMEOUT_MS);
}

void LogitechG915Controller::SetZoneMode(uint8_t zone, uint8_t mode, uint16_t speed, uint8_t brightness, uint8_t red,
                                         uint8_t green, uint8_t blue)
{
    const uint16_t period = static_cast<uint16_t>(speed * SPEED_SCALE);
    const uint8_t  hi     = static_cast<uint8_t>(period >> 8);
    const uint8_t  lo     = static_cast<uint8_t>(period & 0xFF);

    LogitechLongReport report = LogitechLongReportFor(device_index, effect_index, FN_ZONE_EFFECT);
    report[4]                 = zone;
    report[5]                 = mode;
    report[6]                 = red;
    report[7]                 = green;
    report[8]                 = blue;
    report[16]                = 0x01;

    // Breathing and colour cycle keep their period at swapped places in the
    // two zones.
    const bool early_period = (mode == MODE_BREATHING && zone == 1) || (mode == MODE_CYCLE && zone == 0);
    switch(mode)
    {
    case MODE_STATIC:
        report[9] = 0x02;
        break;
    case MODE_BREATHING:
    case MODE_CYCLE:
        if(early_period)
        {
            report[9]  = hi;
            report[10] = lo;
            report[12] = brightness;
        }
        else
        {
            report[11] = hi;
            report[12] = lo;
            report[13] = brightness;
        }
        break;
    case MODE_WAVE:
        report[12] = lo;
        report[13] = 0x01;
        report[14] = brightness;
        report[15] = hi;
        break;
    case MODE_RIPPLE:
        // The ripple takes the speed as it is.
        report[11] = static_cast<uint8_t>(speed & 0xFF);
        break;
    default:
        break;
    }
    Exchange(report.data(), SETUP_TIMEOUT_MS);
}

void LogitechG915Controller::SetMode(uint8_t mode, uint16_t speed, uint8_t brightness, uint8_t red, uint8_t green,
                                     uint8_t blue)
{
    LogitechLongReport report = LogitechLongReportFor(device_index, setup_index, FN_SETUP_A);
    Exchange(report.data(), SETUP_TIMEOUT_MS);
    report = LogitechLongReportFor(device_index, setup_index, FN_SETUP_B);
    Exchange(report.data(), SETUP_TIMEOUT_MS);

    SetZoneMode(1, mode, speed, brightness, red, green, blue);
    SetZoneMode(0, SecondZoneMode(mode), speed, brightness, red, green, blue);
}

void LogitechG915Controller::Exchange(const uint8_t* report, int timeout_ms)
{
    dev.Send(HidReportKind::Output, std::span<const uint8_t>(report, LOGITECH_LONG_REPORT_SIZE),
             LOGITECH_LONG_REPORT_SIZE);
    LogitechLongReport answer = {};
    dev.Read(answer.data(), answer.size(), timeout_ms);
}
