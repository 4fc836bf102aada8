#include "HyperXMousematController.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE      = 65;
constexpr std::size_t SLOTS_PER_REPORT = 16;
constexpr uint8_t     SLOT_MARKER      = 0x81;
}

HyperXMousematController::HyperXMousematController(const hidapi_wrapper& wrapper, hid_device* handle,
                                                   const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "HyperX Mousemat", wrapper)
{
}

void HyperXMousematController::SendColors(const std::vector<rgb_color>& colors)
{
    std::array<uint8_t, REPORT_SIZE> start{};
    start[1] = 0x04;
    start[2] = 0xF2;
    start[9] = 0x02;
    dev.Send(HidReportKind::Feature, start, REPORT_SIZE);

    for(std::size_t first = 0; first < FRAME_SLOTS; first += SLOTS_PER_REPORT)
    {
        std::array<uint8_t, REPORT_SIZE> report{};
        report[1] = SLOT_MARKER;
        for(std::size_t k = 0; k < SLOTS_PER_REPORT; k++)
        {
            const std::size_t i = first + k;
            const rgb_color   c = i < colors.size() ? colors[i] : 0;
            report[2 + 4 * k]   = static_cast<uint8_t>(RGBGetRValue(c));
            report[3 + 4 * k]   = static_cast<uint8_t>(RGBGetGValue(c));
            report[4 + 4 * k]   = static_cast<uint8_t>(RGBGetBValue(c));
            if(k + 1 < SLOTS_PER_REPORT)
            {
                report[5 + 4 * k] = SLOT_MARKER;
            }
        }
        dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
    }
}
