#include "NvidiaESAController.h"

namespace
{
constexpr uint8_t     FIRST_ZONE_REPORT_ID = 0x42;
constexpr std::size_t REPORT_SIZE          = 4;
constexpr float       LEVEL_OFF            = 15.0f;
}

NvidiaESAController::NvidiaESAController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "NvidiaESAController")
{
}

uint8_t NvidiaESAController::Level(uint8_t component)
{
    // Single precision, truncated: 128 gives 7.
    return static_cast<uint8_t>(LEVEL_OFF - (static_cast<float>(component) * LEVEL_OFF) / 255.0f);
}

bool NvidiaESAController::SetZoneColor(uint8_t zone, rgb_color color)
{
    const uint8_t report[REPORT_SIZE] = {static_cast<uint8_t>(FIRST_ZONE_REPORT_ID + zone),
                                         Level(static_cast<uint8_t>(RGBGetRValue(color))),
                                         Level(static_cast<uint8_t>(RGBGetGValue(color))),
                                         Level(static_cast<uint8_t>(RGBGetBValue(color)))};
    return dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}
