#include "LogitechX56Controller.h"

#include "Controllers/Common/ColorBytes.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE       = 64;
constexpr uint8_t     LIGHTING_REPORT_ID = 0x09;
constexpr uint8_t     SET_BRIGHTNESS    = 0x02;
constexpr uint8_t     SET_COLOR         = 0x03;
constexpr uint8_t     SAVE_REPORT_ID    = 0x01;
constexpr uint8_t     SAVE_COMMAND      = 0x01;
}

LogitechX56Controller::LogitechX56Controller(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "LogitechX56Controller")
{
    // The device gives no answer to check; a failed report is dropped quietly.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

void LogitechX56Controller::SetColor(rgb_color color, uint8_t brightness)
{
    const uint8_t level[] = {LIGHTING_REPORT_ID, 0x00, SET_BRIGHTNESS, brightness};
    dev.Send(HidReportKind::Feature, level, REPORT_SIZE);

    std::array<uint8_t, 6> rgb = {LIGHTING_REPORT_ID, 0x00, SET_COLOR};
    PutRGB(&rgb[3], color);
    dev.Send(HidReportKind::Feature, rgb, REPORT_SIZE);
}

void LogitechX56Controller::SaveSettings()
{
    const uint8_t save[] = {SAVE_REPORT_ID, SAVE_COMMAND};
    dev.Send(HidReportKind::Feature, save, REPORT_SIZE);
}
