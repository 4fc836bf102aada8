#include "LuxaforController.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE = 9;
// Fixed bytes of the colour commands; their meaning is unknown.
constexpr uint8_t     FIXED_64    = 0x64;
constexpr uint8_t     FIXED_FF    = 0xFF;
}

LuxaforController::LuxaforController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "LuxaforController")
{
}

void LuxaforController::SendPacket(uint8_t command, uint8_t led, uint8_t red, uint8_t green, uint8_t blue,
                                   uint8_t pattern)
{
    std::array<uint8_t, REPORT_SIZE> report = {};
    switch(command)
    {
    case CMD_COLOR:
    case CMD_FADE:
        report = {0x00, command, led, red, green, blue, FIXED_64, 0x00, 0x00};
        break;
    case CMD_STROBE:
        report = {0x00, command, led, red, green, blue, FIXED_64, 0x00, FIXED_FF};
        break;
    case CMD_WAVE:
        report = {0x00, command, pattern, red, green, blue, 0x00, FIXED_FF, FIXED_64};
        break;
    case CMD_PATTERN:
        report = {0x00, command, pattern, FIXED_FF};
        break;
    default:
        break;
    }
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}
