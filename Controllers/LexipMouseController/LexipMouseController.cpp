#include "LexipMouseController.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE = 64;
constexpr uint8_t     CMD_COLOR   = 0x24;
constexpr uint8_t     COLOR_ZONE  = 0x01;    // the mouse's one lit area
// Bytes 7 and 8 are fixed; their meaning is unknown.
constexpr uint8_t     BYTE7       = 0x64;
constexpr uint8_t     BYTE8       = 0x80;
}

LexipMouseController::LexipMouseController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "LexipMouseController")
{
}

void LexipMouseController::SetColor(rgb_color color)
{
    const std::array<uint8_t, 9> report = {0x00, CMD_COLOR, COLOR_ZONE, static_cast<uint8_t>(RGBGetRValue(color)),
                                           static_cast<uint8_t>(RGBGetGValue(color)), static_cast<uint8_t>(RGBGetBValue(color)),
                                           0x00, BYTE7, BYTE8};
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}
