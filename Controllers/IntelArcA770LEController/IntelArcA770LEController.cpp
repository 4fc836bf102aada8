#include "IntelArcA770LEController.h"

#include <algorithm>

namespace
{
// A reply that does not come within this is taken as none.
constexpr int READ_TIMEOUT_MS = 1000;

// The one LED that takes a single intensity in its red byte.
constexpr uint8_t SINGLE_INTENSITY_LED = 0x96;

// The version text sits in every second byte from byte 8.
constexpr std::size_t VERSION_FIRST_BYTE = 8;
constexpr std::size_t VERSION_MAX_CHARS  = 8;

constexpr std::size_t LEDS_HEADER_BYTES = 5;
}

IntelArcA770LEController::IntelArcA770LEController(hid_device* handle, const char* path)
    : dev(handle, path ? path : "", "IntelArcA770LEController")
{
}

void IntelArcA770LEController::Exchange(uint8_t (&report)[REPORT_SIZE])
{
    if(dev.Send(HidReportKind::Output, report, REPORT_SIZE))
    {
        dev.Read(report, REPLY_SIZE, READ_TIMEOUT_MS);
    }
}

std::string IntelArcA770LEController::GetFirmwareVersion()
{
    uint8_t report[REPORT_SIZE] = {0x00, 0x12, 0x20};
    Exchange(report);
    std::string version;
    for(std::size_t i = 0; i < VERSION_MAX_CHARS; i++)
    {
        uint8_t c = report[VERSION_FIRST_BYTE + 2 * i];
        if(c == 0)
        {
            break;
        }
        version += static_cast<char>(c);
    }
    return version;
}

void IntelArcA770LEController::SendCommand41()
{
    uint8_t report[REPORT_SIZE] = {0x00, 0x41, 0x03};
    Exchange(report);
}

void IntelArcA770LEController::SendCommand51()
{
    uint8_t report[REPORT_SIZE] = {0x00, 0x51, 0x28};
    Exchange(report);
}

void IntelArcA770LEController::SetLEDs(std::size_t count, const uint8_t* ids, const rgb_color* colors)
{
    count                       = std::min(count, MAX_LEDS_PER_REPORT);
    uint8_t report[REPORT_SIZE] = {0x00, 0xC0, 0x01, static_cast<uint8_t>(count), 0x00};
    for(std::size_t i = 0; i < count; i++)
    {
        uint8_t* entry = report + LEDS_HEADER_BYTES + 4 * i;
        uint8_t  red   = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        uint8_t  green = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        uint8_t  blue  = static_cast<uint8_t>(RGBGetBValue(colors[i]));
        entry[0]       = ids[i];
        if(ids[i] == SINGLE_INTENSITY_LED)
        {
            entry[1] = std::max({red, green, blue});
        }
        else
        {
            entry[1] = red;
            entry[2] = green;
            entry[3] = blue;
        }
    }
    Exchange(report);
}
