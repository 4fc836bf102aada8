#include "HyperXAlloyFPSController.h"

#include "Clock.h"
#include "Controllers/HyperXKeyboardController/HyperXAlloyElite/HyperXAlloyEliteTables.h"

namespace
{
constexpr long long PLANE_PAUSE_MS = 10;
}

HyperXAlloyFPSController::HyperXAlloyFPSController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "HyperXAlloyFPS")
{
}

void HyperXAlloyFPSController::SetLEDsDirect(std::vector<rgb_color> colors)
{
    const AlloyElitePlane planes[] = {AlloyElitePlane::Red, AlloyElitePlane::Green, AlloyElitePlane::Blue};
    for(uint8_t p = 0; p < 3; p++)
    {
        if(p > 0)
        {
            Clock::SleepMs(PLANE_PAUSE_MS);
        }
        const std::array<uint8_t, 4> head = {ALLOY_ELITE_REPORT_ID, 0x16, static_cast<uint8_t>(p + 1), 0xA0};
        dev.Send(HidReportKind::Feature, AlloyEliteKeyPlaneReport(head, colors, planes[p]), ALLOY_ELITE_REPORT_SIZE);
    }
}
