#include "WushiL50USBController.h"

#include <algorithm>

namespace
{
constexpr std::size_t REPORT_SIZE = 65;
constexpr uint8_t     REPORT_ID   = 0xCC;
constexpr uint8_t     CMD_STATE   = 0x16;
}

WushiL50USBController::WushiL50USBController(const hidapi_wrapper& wrapper, hid_device* handle, const char* path,
                                             std::string name)
    : HidFamilyController(handle, path, std::move(name), "WushiL50USBController", wrapper)
{
}

void WushiL50USBController::SetState(const WushiL50State& state)
{
    std::array<uint8_t, REPORT_SIZE> report{};
    report[0] = REPORT_ID;
    report[1] = CMD_STATE;
    std::copy_n(state.begin(), 15, report.begin() + 2);    // effect, speed, brightness, zones
    report[18] = state[15];
    report[19] = state[16];
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}
