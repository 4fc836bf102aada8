#include "TrustGXT180Controller.h"

#include <array>

namespace
{
constexpr std::size_t GXT180_REPORT_SIZE = 64;
constexpr uint8_t     GXT180_MODE_OFF    = 4;
}

TrustGXT180Controller::TrustGXT180Controller(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "TrustGXT180Controller")
{
}

void TrustGXT180Controller::SetMode(rgb_color color, uint8_t brightness, uint8_t speed, uint8_t mode)
{
    const bool    off    = mode == GXT180_MODE_OFF;
    // Bytes 1-4 and 6 are fixed; their meaning is unknown.
    const std::array<uint8_t, 15> report = {
        0x03, 0x06, 0xBB, 0xAA, 0x2A, 0x00, 0x0A, 0x00,
        off ? uint8_t{0} : static_cast<uint8_t>(RGBGetRValue(color)),
        off ? uint8_t{0} : static_cast<uint8_t>(RGBGetGValue(color)),
        off ? uint8_t{0} : static_cast<uint8_t>(RGBGetBValue(color)),
        mode, 0x00, brightness, speed};
    dev.Send(HidReportKind::Feature, report, GXT180_REPORT_SIZE);
}
