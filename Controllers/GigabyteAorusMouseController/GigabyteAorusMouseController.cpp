#include "GigabyteAorusMouseController.h"

#include "Controllers/Common/ColorBytes.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE   = 8;
constexpr uint8_t     REPORT_DIRECT = 0xCD;
constexpr uint8_t     REPORT_EFFECT = 0xCC;
}

GigabyteAorusMouseController::GigabyteAorusMouseController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "GigabyteAorusMouseController")
{
    // Results of the writes are not examined, and a failure is not logged.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

void GigabyteAorusMouseController::SetDirect(rgb_color color)
{
    std::array<uint8_t, REPORT_SIZE> r = {REPORT_DIRECT, 0x00};
    PutRGB(&r[2], color);
    dev.Send(HidReportKind::Feature, r, REPORT_SIZE);
}

void GigabyteAorusMouseController::SetMode(rgb_color color, uint8_t mode, uint8_t brightness, uint8_t speed)
{
    std::array<uint8_t, REPORT_SIZE> r = {REPORT_EFFECT, mode, brightness};
    PutRGB(&r[3], color);
    r[6] = speed;
    dev.Send(HidReportKind::Feature, r, REPORT_SIZE);
}
