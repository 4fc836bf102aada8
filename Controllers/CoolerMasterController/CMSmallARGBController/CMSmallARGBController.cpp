#include "CMSmallARGBController.h"

#include "Controllers/CoolerMasterController/CMHidReport.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using CMHid::Report;

constexpr uint8_t START_UP[]       = {0x00, 0x80, 0x01, 0x01, 0xFF, 0x01};
constexpr uint8_t STATUS_REQUEST[] = {0x00, 0x00, 0x0B, 0x01, 0x01};

// Status reply bytes.
constexpr std::size_t STATUS_MODE       = 4;
constexpr std::size_t STATUS_SPEED      = 5;
constexpr std::size_t STATUS_COLOR_FLAG = 6;
constexpr std::size_t STATUS_BRIGHTNESS = 7;
constexpr std::size_t STATUS_RED        = 8;

// Colour flag of the status reply and the effect report.
constexpr uint8_t COLOR_FLAG_RANDOM = 0x00;
constexpr uint8_t COLOR_FLAG_FIXED  = 0x10;

// Below this many LEDs the hub wants a larger step; its meaning is unknown.
constexpr uint32_t STEP_BASE = 15;

// A direct frame: the first report carries four header bytes ahead of its
// colours, every report numbers itself in byte 1 with 0x80 on the last.
constexpr std::size_t FIRST_COLOR_BYTE   = 6;
constexpr std::size_t NEXT_COLOR_BYTE    = 2;
constexpr uint8_t     LAST_REPORT_FLAG   = 0x80;
// The frame's LED count goes out as one byte.
constexpr uint32_t    MAX_DIRECT_LEDS    = 255;

const char* const SUPPORTED_VERSION = "0012";

void Send(HidReportDevice& dev, const Report& report)
{
    dev.Send(HidReportKind::Output, report, CMHid::REPORT_SIZE);
}

template <std::size_t N>
Report ReportOf(const uint8_t (&bytes)[N])
{
    Report report{};
    std::copy(bytes, bytes + N, report.begin());
    return report;
}
}

CMSmallARGBController::CMSmallARGBController(hid_device* dev_handle, const char* path)
    : Hub(dev_handle, path, "CMSmallARGBController")
{
    ReadStatus();
}

void CMSmallARGBController::ReadStatus()
{
    Report buffer = ReportOf(START_UP);
    CMHid::Exchange(dev, buffer);

    // The hub's answer lands over the request: with none, the state reads
    // from the request bytes themselves.
    buffer = ReportOf(STATUS_REQUEST);
    CMHid::Exchange(dev, buffer);

    mode       = buffer[STATUS_MODE];
    speed      = buffer[STATUS_SPEED];
    random     = buffer[STATUS_COLOR_FLAG] == COLOR_FLAG_RANDOM;
    brightness = buffer[STATUS_BRIGHTNESS];
    red        = buffer[STATUS_RED];
    green      = buffer[STATUS_RED + 1];
    blue       = buffer[STATUS_RED + 2];
}

std::string CMSmallARGBController::GetFirmwareVersion()
{
    return GetSerialString() == SUPPORTED_FIRMWARE_ID ? SUPPORTED_VERSION : UNSUPPORTED_VERSION;
}

void CMSmallARGBController::SetLedCount(uint8_t port, uint32_t count)
{
    const uint8_t step = static_cast<uint8_t>(count < STEP_BASE ? STEP_BASE - count : 1);
    Report report{0x00, 0x80, 0x0D, 0x02, port, step, static_cast<uint8_t>(count & 0xFF)};
    Send(dev, report);
}

void CMSmallARGBController::SetLedsDirect(const rgb_color* colors, uint32_t count)
{
    count = colors ? std::min(count, MAX_DIRECT_LEDS) : 0;
    std::vector<uint8_t> bytes;
    bytes.reserve(3 * count);
    for(uint32_t i = 0; i < count; i++)
    {
        bytes.push_back(static_cast<uint8_t>(RGBGetRValue(colors[i])));
        bytes.push_back(static_cast<uint8_t>(RGBGetGValue(colors[i])));
        bytes.push_back(static_cast<uint8_t>(RGBGetBValue(colors[i])));
    }

    std::size_t sent = 0;
    for(uint8_t sequence = 0; sent < bytes.size(); sequence++)
    {
        Report      report{};
        std::size_t first = sequence == 0 ? FIRST_COLOR_BYTE : NEXT_COLOR_BYTE;
        if(sequence == 0)
        {
            report[2] = 0x10;
            report[3] = 0x02;
            report[4] = 0xFF;
            report[5] = static_cast<uint8_t>(count);
        }
        std::size_t n = std::min(report.size() - first, bytes.size() - sent);
        std::memcpy(report.data() + first, bytes.data() + sent, n);
        sent += n;
        report[1] = static_cast<uint8_t>(sequence | (sent == bytes.size() ? LAST_REPORT_FLAG : 0));
        Send(dev, report);
    }
}

void CMSmallARGBController::SetMode(uint8_t code, uint8_t new_speed, uint8_t new_brightness, rgb_color colour,
                                    bool new_random)
{
    mode       = code;
    speed      = new_speed;
    brightness = new_brightness;
    red        = static_cast<uint8_t>(RGBGetRValue(colour));
    green      = static_cast<uint8_t>(RGBGetGValue(colour));
    blue       = static_cast<uint8_t>(RGBGetBValue(colour));
    random     = new_random;

    Report select{0x00,
                  0x80,
                  static_cast<uint8_t>(code == DIRECT_CODE ? 0x10 : 0x01),
                  static_cast<uint8_t>(code == PASS_THROUGH_CODE ? 0x02 : 0x01),
                  0x00,
                  static_cast<uint8_t>(code == PASS_THROUGH_CODE ? 0x00 : 0x02)};
    Send(dev, select);

    Report effect{0x00, 0x80, 0x0B, 0x02, 0x01, code, speed, random ? COLOR_FLAG_RANDOM : COLOR_FLAG_FIXED,
                  brightness, red, green, blue};
    Send(dev, effect);
    CMHid::ReadReply(dev, effect);
}
