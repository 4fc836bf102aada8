#include "SteelSeriesApexMController.h"

#include "Controllers/Common/ColorBytes.h"
#include "SteelSeriesApexTables.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace
{
constexpr std::size_t REPORT_SIZE = 513;
constexpr std::size_t SLOT_OFFSET = 9;

// The meaning of the set-up and frame header bytes is not known; the
// keyboard takes nothing else.
const uint8_t SETUP_A[]      = {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x85};
const uint8_t SETUP_B[]      = {0x00, 0x00, 0x00, 0x00, 0x03, 0x01, 0x00, 0xFF};
const uint8_t FRAME_HEADER[] = {0x00, 0x00, 0x00, 0x01, 0x8E, 0x01, 0x03, 0x06, 0x16};

// What a slot without a key is sent as.
constexpr rgb_color EMPTY_SLOT = ToRGBColor(0xFF, 0x32, 0x00);
}

SteelSeriesApexMController::SteelSeriesApexMController(hid_device* handle, steelseries_type type, const char* path,
                                                       std::string name)
    : SteelSeriesApexBaseController(handle, type, path, std::move(name))
{
    dev.Send(HidReportKind::Feature, SETUP_A, REPORT_SIZE);
    dev.Send(HidReportKind::Feature, SETUP_B, REPORT_SIZE);
    dev.Send(HidReportKind::Feature, SETUP_A, REPORT_SIZE);
}

void SteelSeriesApexMController::SetLEDsDirect(std::vector<rgb_color> colors)
{
    std::vector<uint8_t> report(REPORT_SIZE, 0x00);
    std::copy(std::begin(FRAME_HEADER), std::end(FRAME_HEADER), report.begin());
    for(std::size_t p = 0; p < APEX_M_SLOT_COUNT; p++)
    {
        const int16_t key   = APEX_M_LED_ORDER[p];
        rgb_color     color = EMPTY_SLOT;
        if(key != APEX_M_NO_KEY)
        {
            // A short colour list leaves its missing keys dark.
            color = static_cast<std::size_t>(key) < colors.size() ? colors[key] : ToRGBColor(0, 0, 0);
        }
        PutRGB(&report[SLOT_OFFSET + 3 * p], color);
    }
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}
