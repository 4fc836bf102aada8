#include "SRGBmodsLEDControllerV1.h"

#include "Clock.h"
#include "LogManager.h"
#include "SRGBmodsCommon.h"

#include <algorithm>

namespace
{
enum Command : uint8_t
{
    CMD_CONFIGURATION = 0xBB,
    CMD_LEDS          = 0xAA,
};
// The controller needs this long to switch effects before it takes the next report.
constexpr long long CONFIGURATION_SETTLE_MS = 200;
}

SRGBmodsLEDControllerV1::SRGBmodsLEDControllerV1(hid_device* dev_handle, const char* path, std::string name)
    : dev(dev_handle), location(path ? path : ""), name(std::move(name))
{
}

SRGBmodsLEDControllerV1::~SRGBmodsLEDControllerV1() = default;

std::string SRGBmodsLEDControllerV1::GetLocation()
{
    return "HID: " + location;
}

std::string SRGBmodsLEDControllerV1::GetName()
{
    return name;
}

std::string SRGBmodsLEDControllerV1::GetSerial()
{
    std::lock_guard<std::mutex> guard(lock);
    return SRGBmodsSerial(dev.Get());
}

bool SRGBmodsLEDControllerV1::WriteReport(const uint8_t* report)
{
    if(!HidSendReport(dev.Get(), HidReportKind::Output, report, SRGBMODS_REPORT_SIZE, SRGBMODS_REPORT_SIZE))
    {
        if(!write_error_logged)
        {
            LOG_ERROR("[SRGBmodsLEDControllerV1] Write to %s failed", location.c_str());
            write_error_logged = true;
        }
        return false;
    }
    write_error_logged = false;
    return true;
}

void SRGBmodsLEDControllerV1::SendConfiguration(uint8_t byte3, uint8_t byte5, uint8_t effect, uint8_t speed,
                                                uint8_t brightness, rgb_color color, uint8_t byte14, uint8_t byte15)
{
    uint8_t report[SRGBMODS_REPORT_SIZE] = {};
    report[3]  = byte3;    // meaning unknown; always 0
    report[4]  = CMD_CONFIGURATION;
    report[5]  = byte5;
    report[8]  = effect;
    report[9]  = speed;
    report[10] = brightness;
    report[11] = static_cast<uint8_t>(RGBGetRValue(color));
    report[12] = static_cast<uint8_t>(RGBGetGValue(color));
    report[13] = static_cast<uint8_t>(RGBGetBValue(color));
    report[14] = byte14;    // meaning unknown; always 0
    report[15] = byte15;    // meaning unknown; always 0

    std::lock_guard<std::mutex> guard(lock);
    if(WriteReport(report))
    {
        Clock::SleepUntil(Clock::Now() + std::chrono::milliseconds(CONFIGURATION_SETTLE_MS));
    }
}

void SRGBmodsLEDControllerV1::SetMode(uint8_t effect, uint8_t speed, uint8_t brightness, rgb_color color)
{
    SendConfiguration(0, 1, effect, speed, brightness, color, 0, 0);
}

void SRGBmodsLEDControllerV1::SetDirectMode()
{
    SendConfiguration(0, 0, 0, 0, 0, 0, 0, 0);
}

void SRGBmodsLEDControllerV1::SetLEDs(uint32_t /*zone_idx*/, const rgb_color* colors, uint32_t count)
{
    count            = colors ? std::min(count, MAX_LEDS) : 0;
    uint32_t reports = (count + SRGBMODS_LEDS_PER_REPORT - 1) / SRGBMODS_LEDS_PER_REPORT;
    std::lock_guard<std::mutex> guard(lock);
    for(uint32_t number = 1; number <= reports; number++)
    {
        uint8_t report[SRGBMODS_REPORT_SIZE] = {};
        report[1] = static_cast<uint8_t>(number);
        report[2] = static_cast<uint8_t>(reports);
        report[4] = CMD_LEDS;
        SRGBmodsPutLeds(report, colors, count, number);
        if(!WriteReport(report))
        {
            return;
        }
    }
}
