#include "HyperXPulsefireControllers.h"

#include "Clock.h"

#include <array>
#include <chrono>

namespace
{
constexpr std::size_t LONG_REPORT_SIZE  = 264;
constexpr std::size_t SHORT_REPORT_SIZE = 65;
constexpr uint8_t     LONG_REPORT_ID    = 0x07;
constexpr uint8_t     COLOR_COMMAND     = 0x0A;
constexpr uint8_t     STRIP_COMMAND     = 0x14;
constexpr uint8_t     FRAME_END         = 0xA0;
constexpr auto        RAID_PAUSE        = std::chrono::milliseconds(10);

constexpr std::size_t SURGE_PLANES      = 8;
constexpr std::size_t SURGE_LOGO        = 108;

rgb_color ColorAt(const std::vector<rgb_color>& colors, std::size_t i)
{
    return i < colors.size() ? colors[i] : 0;
}

void PutRGB(uint8_t* out, rgb_color color)
{
    out[0] = static_cast<uint8_t>(RGBGetRValue(color));
    out[1] = static_cast<uint8_t>(RGBGetGValue(color));
    out[2] = static_cast<uint8_t>(RGBGetBValue(color));
}
}

HyperXPulsefireFPSProController::HyperXPulsefireFPSProController(hid_device* handle, const char* path,
                                                                 std::string name)
    : HidFamilyController(handle, path, std::move(name), "HyperX Pulsefire FPS Pro")
{
}

void HyperXPulsefireFPSProController::SendColor(rgb_color color)
{
    std::array<uint8_t, LONG_REPORT_SIZE> report{};
    report[0] = LONG_REPORT_ID;
    report[1] = COLOR_COMMAND;
    PutRGB(&report[2], color);
    report[8] = FRAME_END;
    dev.Send(HidReportKind::Feature, report, LONG_REPORT_SIZE);
}

HyperXPulsefireHasteController::HyperXPulsefireHasteController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "HyperX Pulsefire Haste")
{
}

void HyperXPulsefireHasteController::SendColor(rgb_color color)
{
    std::array<uint8_t, SHORT_REPORT_SIZE> start{};
    start[1] = 0x04;
    start[2] = 0xF2;
    start[8] = 0x02;
    dev.Send(HidReportKind::Feature, start, SHORT_REPORT_SIZE);

    std::array<uint8_t, SHORT_REPORT_SIZE> report{};
    report[1] = 0x81;
    PutRGB(&report[2], color);
    report[8] = 0x02;
    dev.Send(HidReportKind::Feature, report, SHORT_REPORT_SIZE);
}

HyperXPulsefireRaidController::HyperXPulsefireRaidController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "HyperX Pulsefire Raid")
{
}

void HyperXPulsefireRaidController::SendColors(std::vector<rgb_color> colors)
{
    std::array<uint8_t, LONG_REPORT_SIZE> report{};
    report[0] = LONG_REPORT_ID;
    report[1] = COLOR_COMMAND;
    PutRGB(&report[2], ColorAt(colors, 0));
    PutRGB(&report[5], ColorAt(colors, 1));
    report[8] = FRAME_END;
    dev.Send(HidReportKind::Feature, report, LONG_REPORT_SIZE);
    Clock::SleepFor(RAID_PAUSE);
}

HyperXPulsefireSurgeController::HyperXPulsefireSurgeController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "HyperX Pulsefire Surge")
{
}

void HyperXPulsefireSurgeController::SendColors(const std::vector<rgb_color>& colors)
{
    std::array<uint8_t, LONG_REPORT_SIZE> report{};
    report[0] = LONG_REPORT_ID;
    report[1] = STRIP_COMMAND;
    report[3] = FRAME_END;
    for(std::size_t i = 0; i < STRIP_LEDS; i++)
    {
        const rgb_color c                           = ColorAt(colors, i);
        report[SURGE_PLANES + i]                    = static_cast<uint8_t>(RGBGetRValue(c));
        report[SURGE_PLANES + STRIP_LEDS + i]       = static_cast<uint8_t>(RGBGetGValue(c));
        report[SURGE_PLANES + 2 * STRIP_LEDS + i]   = static_cast<uint8_t>(RGBGetBValue(c));
    }
    PutRGB(&report[SURGE_LOGO], ColorAt(colors, STRIP_LEDS));
    dev.Send(HidReportKind::Feature, report, LONG_REPORT_SIZE);
}
