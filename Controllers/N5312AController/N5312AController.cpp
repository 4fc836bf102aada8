#include "N5312AController.h"

#include "Controllers/Common/ColorBytes.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE = 8;
constexpr uint8_t     REPORT_ID   = 0x07;

enum Command : uint8_t
{
    CMD_MODE  = 0x0A,
    CMD_COLOR = 0x0B,
    CMD_INIT  = 0xA0,
};
}

N5312AController::N5312AController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "N5312A")
{
    const std::array<uint8_t, 2> init = {REPORT_ID, CMD_INIT};
    dev.Send(HidReportKind::Feature, init, REPORT_SIZE);
}

void N5312AController::SetColor(rgb_color color)
{
    // Byte 2 is always 0x01; its meaning is unknown.
    const std::array<uint8_t, 6> report = {REPORT_ID,
                                           CMD_COLOR,
                                           0x01,
                                           RedByte(color),
                                           GreenByte(color),
                                           BlueByte(color)};
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}

void N5312AController::SetMode(rgb_color color, uint8_t mode_value, uint8_t brightness, uint8_t speed)
{
    SetColor(color);
    // Bytes 3 to 5 are always 0x01; their meaning is unknown.
    const std::array<uint8_t, 8> report = {REPORT_ID, CMD_MODE, mode_value, 0x01, 0x01, 0x01, speed, brightness};
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}
