#include "MadCatzCyborgController.h"

#include <algorithm>
#include <array>

namespace
{
enum ReportId : uint8_t
{
    REPORT_INITIALIZE = 0xA1,
    REPORT_COLOR      = 0xA2,
    REPORT_BRIGHTNESS = 0xA6,
};
constexpr std::size_t INITIALIZE_SIZE = 2;
constexpr std::size_t BRIGHTNESS_SIZE = 3;
constexpr std::size_t COLOR_SIZE      = 9;
}

MadCatzCyborgController::MadCatzCyborgController(hid_device* handle, const char* path)
    : dev(handle, path ? path : "", "MadCatzCyborgController")
{
}

std::string MadCatzCyborgController::GetLocation() const
{
    return dev.Path();
}

std::string MadCatzCyborgController::GetSerialString()
{
    return dev.SerialString();
}

void MadCatzCyborgController::Initialize()
{
    const std::array<uint8_t, INITIALIZE_SIZE> report = {REPORT_INITIALIZE, 0x00};
    dev.Send(HidReportKind::Feature, report, INITIALIZE_SIZE);
}

void MadCatzCyborgController::SetBrightness(uint8_t brightness)
{
    const std::array<uint8_t, BRIGHTNESS_SIZE> report = {REPORT_BRIGHTNESS, 0x00, std::min(brightness, MAX_BRIGHTNESS)};
    dev.Send(HidReportKind::Feature, report, BRIGHTNESS_SIZE);
}

void MadCatzCyborgController::SetColor(uint8_t red, uint8_t green, uint8_t blue)
{
    const std::array<uint8_t, COLOR_SIZE> report = {REPORT_COLOR, 0x00, red, green, blue};
    dev.Send(HidReportKind::Feature, report, COLOR_SIZE);
}
