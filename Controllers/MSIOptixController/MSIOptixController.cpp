#include "MSIOptixController.h"

#include "Controllers/Common/ColorBytes.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE      = 168;
constexpr uint8_t     REPORT_ID        = 0x72;
constexpr uint8_t     MODE_VALUE_DIRECT = 0x01;
// The effect block is sent twice, at these offsets.
constexpr std::array<std::size_t, 2> EFFECT_BLOCKS = {1, 12};
constexpr std::size_t LED_DATA_OFFSET  = 95;
constexpr std::size_t FILL_OFFSET      = 23;
constexpr std::size_t FILL_COPIES      = 48;
constexpr uint8_t     CYCLE            = 0x80;

using Report = std::array<uint8_t, REPORT_SIZE>;

// One effect block: mode, R, G, B, speed, brightness, three fixed bytes whose
// meaning is unknown (0x00, 0xFF, 0x00), the cycle flag.
void PutEffect(Report& report, std::size_t at, uint8_t mode_value, rgb_color rgb, uint8_t speed, uint8_t brightness,
               uint8_t cycle)
{
    report[at] = mode_value;
    PutRGB(&report[at + 1], rgb);
    report[at + 4] = speed;
    report[at + 5] = brightness;
    report[at + 6] = 0x00;
    report[at + 7] = 0xFF;
    report[at + 8] = 0x00;
    report[at + 9] = cycle;
}

void PutLEDs(Report& report, const std::vector<rgb_color>& colors)
{
    for(std::size_t i = 0; i < MSIOptixController::LED_COUNT; i++)
    {
        PutRGB(&report[LED_DATA_OFFSET + 3 * i], i < colors.size() ? colors[i] : 0);
    }
}
}

MSIOptixController::MSIOptixController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "MSIOptix")
{
}

uint8_t MSIOptixController::GetCycleFlag(uint8_t mode_value)
{
    constexpr std::array<uint8_t, 12> CYCLING = {1, 2, 3, 4, 5, 7, 8, 15, 16, 17, 18, 24};
    return std::find(CYCLING.begin(), CYCLING.end(), mode_value) != CYCLING.end() ? CYCLE : 0x00;
}

void MSIOptixController::SetDirect(const std::vector<rgb_color>& colors, uint8_t brightness)
{
    Report report{};
    report[0] = REPORT_ID;
    for(std::size_t at : EFFECT_BLOCKS)
    {
        PutEffect(report, at, MODE_VALUE_DIRECT, ToRGBColor(0xFF, 0xFF, 0xFF), 0x00, brightness, CYCLE);
    }
    PutLEDs(report, colors);
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}

void MSIOptixController::SetMode(const std::vector<rgb_color>& colors, uint8_t brightness, uint8_t speed,
                                 uint8_t mode_value, uint32_t mode_flags)
{
    const bool      mode_color = (mode_flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR) != 0;
    const rgb_color rgb = mode_color && !colors.empty() ? colors[0] : ToRGBColor(0xFF, 0xFF, 0xFF);
    Report          report{};
    report[0] = REPORT_ID;
    for(std::size_t at : EFFECT_BLOCKS)
    {
        PutEffect(report, at, mode_value, rgb, speed, brightness, GetCycleFlag(mode_value));
    }
    if(mode_flags & MODE_FLAG_HAS_PER_LED_COLOR)
    {
        PutLEDs(report, colors);
    }
    else if(mode_color)
    {
        for(std::size_t i = 0; i < FILL_COPIES; i++)
        {
            PutRGB(&report[FILL_OFFSET + 3 * i], rgb);
        }
    }
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}
