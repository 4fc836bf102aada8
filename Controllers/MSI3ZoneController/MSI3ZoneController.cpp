#include "MSI3ZoneController.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE = 8;
constexpr uint8_t     REPORT_ID   = 0x01;
// Bytes 1, 2 and 7 are fixed; their meaning is unknown.
constexpr uint8_t     BYTE1       = 0x02;
constexpr uint8_t     BYTE2       = 0x40;
constexpr uint8_t     BYTE7       = 0xEC;

// Region n takes colour REGION_COLOR[n - 1]: the aux colour fills regions 4 to 7.
constexpr std::size_t REGION_COLOR[] = {0, 1, 2, 3, 3, 3, 3};
}

MSI3ZoneController::MSI3ZoneController(hid_device* handle, const char* path)
    : dev(handle, path ? path : "", "MSI3ZoneController")
{
}

std::string MSI3ZoneController::GetDeviceLocation() const
{
    return dev.Location();
}

std::string MSI3ZoneController::GetSerialString()
{
    return dev.SerialString();
}

void MSI3ZoneController::SetLEDs(const std::vector<rgb_color>& colors)
{
    for(std::size_t i = 0; i < std::size(REGION_COLOR); i++)
    {
        std::size_t c     = REGION_COLOR[i];
        rgb_color   color = c < colors.size() ? colors[c] : ToRGBColor(0, 0, 0);
        const std::array<uint8_t, REPORT_SIZE> report = {REPORT_ID,
                                                         BYTE1,
                                                         BYTE2,
                                                         static_cast<uint8_t>(i + 1),
                                                         static_cast<uint8_t>(RGBGetRValue(color)),
                                                         static_cast<uint8_t>(RGBGetGValue(color)),
                                                         static_cast<uint8_t>(RGBGetBValue(color)),
                                                         BYTE7};
        dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
    }
}
