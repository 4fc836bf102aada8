#include "SteelSeriesApex3Controller.h"

#include "Controllers/Common/ColorBytes.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t COLOR_OFFSET = 3;

// Writes the colours from byte 3 on, as many as the report holds.
template <std::size_t N>
void PutColors(std::array<uint8_t, N>& report, const std::vector<rgb_color>& colors)
{
    const std::size_t count = std::min(colors.size(), (N - COLOR_OFFSET) / 3);
    for(std::size_t i = 0; i < count; i++)
    {
        PutRGB(&report[COLOR_OFFSET + 3 * i], colors[i]);
    }
}
}

void SteelSeriesApex8ZoneController::SetColors(std::vector<rgb_color> colors, uint8_t mode, uint8_t brightness)
{
    constexpr std::size_t REPORT_SIZE    = 65;
    constexpr uint8_t     CMD_COLORS     = 0x21;    // + mode: 0x22 is the rainbow wave
    constexpr uint8_t     CMD_BRIGHTNESS = 0x23;

    std::array<uint8_t, REPORT_SIZE> report{};
    report[1] = static_cast<uint8_t>(CMD_COLORS + mode);
    report[2] = 0xFF;
    PutColors(report, colors);
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);

    // The keyboard keeps its brightness; it is sent only when it changes.
    if(!last_brightness || *last_brightness != brightness)
    {
        dev.SendCommand({CMD_BRIGHTNESS, brightness}, REPORT_SIZE);
        last_brightness = brightness;
    }
}

namespace
{
constexpr std::size_t TZONE_REPORT_SIZE = 33;
}

void SteelSeriesApexTZoneController::SetColors(std::vector<rgb_color> colors, uint8_t, uint8_t brightness)
{
    constexpr uint8_t CMD_BRIGHTNESS = 0x0A;
    constexpr uint8_t CMD_COLORS     = 0x0B;

    std::array<uint8_t, TZONE_REPORT_SIZE> report{};
    report[1] = CMD_BRIGHTNESS;
    report[3] = brightness;
    dev.Send(HidReportKind::Output, report, TZONE_REPORT_SIZE);

    // The colour report reuses the brightness report's buffer; ten colours
    // fill it exactly.
    report[1] = CMD_COLORS;
    PutColors(report, colors);
    dev.Send(HidReportKind::Output, report, TZONE_REPORT_SIZE);
}

void SteelSeriesApexTZoneController::Save()
{
    dev.SendCommand({0x06, 0x00, 0x08}, TZONE_REPORT_SIZE);
    dev.SendCommand({0x09, 0x00, 0x00}, TZONE_REPORT_SIZE);
}
