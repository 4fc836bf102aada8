#include "DreamCheekyController.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE = 9;
using Report                      = std::array<uint8_t, REPORT_SIZE>;

// The light's start-up sequence; the bytes' meaning is unknown.
constexpr Report INIT_REPORTS[] = {
    {0x00, 0x1F, 0x02, 0x00, 0x5F, 0x00, 0x00, 0x1F, 0x03},
    {0x00, 0x00, 0x02, 0x00, 0x5F, 0x00, 0x00, 0x1F, 0x04},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F, 0x05},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01},
};
}

DreamCheekyController::DreamCheekyController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "DreamCheekyController")
{
    for(const Report& r : INIT_REPORTS)
    {
        dev.Send(HidReportKind::Output, r, REPORT_SIZE);
    }
}

uint8_t DreamCheekyController::ScaleChannel(uint8_t value)
{
    return static_cast<uint8_t>(value / 4 + (value == 255 ? 1 : 0));
}

void DreamCheekyController::SetColor(uint8_t red, uint8_t green, uint8_t blue)
{
    const Report r = {0x00, ScaleChannel(red), ScaleChannel(green), ScaleChannel(blue), 0x00, 0x00, 0x00, 0x1F, 0x05};
    dev.Send(HidReportKind::Output, r, REPORT_SIZE);
}
