#include "HyperXPulsefireDartController.h"

#include "Clock.h"

#include <array>
#include <chrono>

namespace
{
constexpr std::size_t REPORT_SIZE  = 65;
constexpr auto        REPORT_PAUSE = std::chrono::milliseconds(2);
}

HyperXPulsefireDartController::HyperXPulsefireDartController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "HyperX Pulsefire Dart")
{
}

void HyperXPulsefireDartController::SendUpdate(rgb_color color, uint32_t led_code, uint32_t mode_value,
                                               uint32_t brightness, uint32_t speed)
{
    std::array<uint8_t, REPORT_SIZE> report{};
    report[1] = 0xD2;
    report[2] = static_cast<uint8_t>(led_code);
    report[3] = static_cast<uint8_t>(mode_value);
    report[4] = 0x08;
    for(std::size_t at : {5u, 8u})
    {
        report[at]     = static_cast<uint8_t>(RGBGetRValue(color));
        report[at + 1] = static_cast<uint8_t>(RGBGetGValue(color));
        report[at + 2] = static_cast<uint8_t>(RGBGetBValue(color));
    }
    report[11] = static_cast<uint8_t>(brightness);
    report[12] = static_cast<uint8_t>(speed);
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
    Clock::SleepFor(REPORT_PAUSE);
}

void HyperXPulsefireDartController::Save()
{
    dev.SendCommand({0xDE, 0xFF}, REPORT_SIZE);
    Clock::SleepFor(REPORT_PAUSE);
}
