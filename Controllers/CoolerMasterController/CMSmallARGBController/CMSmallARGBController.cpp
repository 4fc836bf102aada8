#include "CMSmallARGBController.h"

#include "Controllers/CoolerMasterController/CMHidReport.h"

#include <algorithm>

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

// The frame's LED count goes out as one byte.
constexpr uint32_t    MAX_DIRECT_LEDS    = 255;

const char* const SUPPORTED_VERSION = "0012";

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
    CMHid::Send(dev, report);
}

void CMSmallARGBController::SetLedsDirect(const rgb_color* colors, uint32_t count)
{
    count                  = std::min(count, MAX_DIRECT_LEDS);
    // The first report's command bytes, then the LED count.
    const uint8_t header[] = {0x10, 0x02, 0xFF, static_cast<uint8_t>(count)};
    CMHid::SendDirectFrame(dev, header, colors, count);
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
    CMHid::Send(dev, select);

    Report effect{0x00, 0x80, 0x0B, 0x02, 0x01, code, speed, random ? COLOR_FLAG_RANDOM : COLOR_FLAG_FIXED,
                  brightness, red, green, blue};
    CMHid::Send(dev, effect);
    CMHid::ReadReply(dev, effect);
}
