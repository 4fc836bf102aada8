#include "CreativeSoundBlasterXG6Controller.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE = 64;
}

CreativeSoundBlasterXG6Controller::CreativeSoundBlasterXG6Controller(hid_device* handle, const char* path,
                                                                     std::string name)
    : HidFamilyController(handle, path, std::move(name), "CreativeSoundBlasterXG6Controller")
{
}

void CreativeSoundBlasterXG6Controller::SetLEDColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness)
{
    // The first two reports prepare the logo for a colour; their bytes' meaning is unknown.
    const std::array<uint8_t, 6>  prepare = {0x00, 0x5A, 0x3A, 0x02, 0x06, 0x01};
    const std::array<uint8_t, 10> select  = {0x00, 0x5A, 0x3A, 0x06, 0x04, 0x00, 0x03, 0x01, 0x00, 0x01};
    const std::array<uint8_t, 13> color   = {0x00, 0x5A, 0x3A, 0x09, 0x0A, 0x00, 0x03, 0x01, 0x01,
                                             brightness, blue, green, red};
    dev.Send(HidReportKind::Output, prepare, REPORT_SIZE);
    dev.Send(HidReportKind::Output, select, REPORT_SIZE);
    dev.Send(HidReportKind::Output, color, REPORT_SIZE);
}
