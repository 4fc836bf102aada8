#include "LogitechG600Controller.h"

#include "Controllers/Common/ColorBytes.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE        = 8;
constexpr uint8_t     LIGHTING_REPORT_ID = 0xF1;
}

LogitechG600Controller::LogitechG600Controller(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "LogitechG600Controller")
{
    // The mouse gives no answer to check; a failed report is dropped quietly.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

void LogitechG600Controller::SetMode(uint8_t effect, uint8_t speed, rgb_color color)
{
    std::array<uint8_t, REPORT_SIZE> report = {};
    report[0] = LIGHTING_REPORT_ID;
    PutRGB(&report[1], color);
    report[4] = effect;
    report[5] = speed;
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}
