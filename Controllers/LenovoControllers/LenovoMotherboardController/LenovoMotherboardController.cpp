#include "LenovoMotherboardController.h"

#include "Controllers/Common/ColorBytes.h"

#include <array>

namespace
{
// Where the zone's seven bytes sit in each report of the pair.
constexpr std::size_t FIRST_REPORT_FIELDS  = 1;
constexpr std::size_t SECOND_REPORT_FIELDS = 33;
}

LenovoMotherboardController::LenovoMotherboardController(hid_device* handle, const hid_device_info* info,
                                                         std::string name)
    : HidFamilyController(handle, info ? info->path : nullptr, std::move(name), "Lenovo Motherboard")
{
    // Send failures are ignored: the next update sends everything again.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

void LenovoMotherboardController::SetZoneLighting(uint8_t zone_id, uint8_t mode_value, uint8_t brightness,
                                                  uint8_t speed, rgb_color color)
{
    auto put_fields = [&](std::array<uint8_t, REPORT_SIZE>& report, std::size_t at) {
        report[at]     = zone_id;
        report[at + 1] = mode_value;
        report[at + 2] = speed;
        report[at + 3] = brightness;
        PutRGB(&report[at + 4], color);
    };

    std::array<uint8_t, REPORT_SIZE> first{};
    first[0] = REPORT_ID;
    put_fields(first, FIRST_REPORT_FIELDS);
    dev.Send(HidReportKind::Feature, first, REPORT_SIZE);

    // 0x28 0x06: the board's own framing of the second report, meaning unknown.
    std::array<uint8_t, REPORT_SIZE> second{};
    second[0] = REPORT_ID;
    second[1] = 0x28;
    second[2] = 0x06;
    put_fields(second, SECOND_REPORT_FIELDS);
    dev.Send(HidReportKind::Feature, second, REPORT_SIZE);
}
