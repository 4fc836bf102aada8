#include "MSIMonitorController.h"

#include "Clock.h"
#include "Controllers/Common/ColorBytes.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t ID_REPORT_SIZE      = 64;
constexpr uint8_t     ID_REPORT_ID        = 0x01;
constexpr uint8_t     ID_REQUEST          = 0xB0;
constexpr uint8_t     ID_ANSWER_TAG       = 0x5A;
constexpr std::size_t ID_ANSWER_TAG_AT    = 1;
constexpr std::size_t ID_ANSWER_ID_AT     = 3;
constexpr int         ID_READ_TIMEOUT_MS  = 500;
// Stale input is drained before the request; a device that never stops
// sending must not hold detection.
constexpr int         MAX_DRAINED_REPORTS = 64;

// The controller drops reports that follow each other closer than this.
constexpr long long   REPORT_PAUSE_MS = 5;

constexpr std::size_t REPORT_9_SIZE     = 78;
constexpr std::size_t COLORS_9_OFFSET   = 50;
// Header bytes 0-20 of the 9-LED report, the mode going in at 12; the others'
// meaning is unknown.
constexpr std::array<uint8_t, 21> HEADER_9 = {0x71, 0x01, 0x00, 0x00, 0x00, 0x01, 0x64, 0x00, 0x00, 0x00, 0x00,
                                              0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x64, 0x00, 0x00, 0x00};
constexpr std::size_t MODE_9_AT         = 12;
constexpr std::size_t FILL_9_OFFSET     = 21;

constexpr std::size_t REPORT_72_SIZE    = 168;
constexpr uint8_t     REPORT_72_ID      = 0x72;
// The effect block goes out twice.
constexpr std::array<std::size_t, 2> EFFECT_72_AT = {1, 12};
constexpr uint8_t     HAS_COLORS_72     = 0x80;
constexpr std::size_t MIRROR_72_OFFSET  = 23;
constexpr std::size_t COLORS_72_OFFSET  = 95;
constexpr std::size_t SAVE_72_AT        = 167;
}

MSIMonitorController::MSIMonitorController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "MSIMonitor")
{
}

uint8_t MSIMonitorController::ReadMonitorId()
{
    dev.Drain(ID_REPORT_SIZE, MAX_DRAINED_REPORTS);

    const uint8_t request[] = {ID_REPORT_ID, ID_REQUEST};
    if(!dev.Send(HidReportKind::Output, request, ID_REPORT_SIZE))
    {
        return 0;
    }

    std::array<uint8_t, ID_REPORT_SIZE> buffer{};
    const int got = dev.Read(buffer.data(), buffer.size(), ID_READ_TIMEOUT_MS);
    if(got <= static_cast<int>(ID_ANSWER_ID_AT) || buffer[ID_ANSWER_TAG_AT] != ID_ANSWER_TAG)
    {
        return 0;
    }
    return buffer[ID_ANSWER_ID_AT];
}

void MSIMonitorController::SendFeatureReport(const uint8_t* data, std::size_t length)
{
    dev.Send(HidReportKind::Feature, {data, length}, length);
    Clock::SleepMs(REPORT_PAUSE_MS);
}

void MSIMonitorController::SetLEDs9(uint8_t mode_value, const std::vector<rgb_color>& colors, uint8_t trailing_flag)
{
    std::array<uint8_t, REPORT_9_SIZE> report{};
    std::copy(HEADER_9.begin(), HEADER_9.end(), report.begin());
    report[MODE_9_AT] = mode_value;
    for(std::size_t i = 0; i < LEDS_9; i++)
    {
        report[FILL_9_OFFSET + 3 * i + 2] = 0xFF;
    }

    const std::size_t n = std::min(colors.size(), LEDS_9);
    for(std::size_t i = 0; i < n; i++)
    {
        PutRGB(&report[COLORS_9_OFFSET + 3 * i], colors[i]);
    }
    report[COLORS_9_OFFSET + 3 * n] = trailing_flag;
    SendFeatureReport(report.data(), report.size());
}

void MSIMonitorController::SetMode72(uint8_t mode_value, uint8_t speed, uint8_t brightness, rgb_color color1,
                                     rgb_color color2, bool has_colors, bool save,
                                     const std::vector<rgb_color>& colors, bool mirror)
{
    std::array<uint8_t, REPORT_72_SIZE> report{};
    report[0] = REPORT_72_ID;
    for(std::size_t at : EFFECT_72_AT)
    {
        report[at] = mode_value;
        PutRGB(&report[at + 1], color1);
        report[at + 4] = speed;
        report[at + 5] = brightness;
        PutRGB(&report[at + 6], color2);
        report[at + 9] = has_colors ? HAS_COLORS_72 : 0x00;
    }
    if(has_colors)
    {
        const std::size_t n = std::min(colors.size(), LEDS_72);
        for(std::size_t i = 0; i < n; i++)
        {
            PutRGB(&report[COLORS_72_OFFSET + 3 * i], colors[i]);
            if(mirror)
            {
                PutRGB(&report[MIRROR_72_OFFSET + 3 * i], colors[i]);
            }
        }
    }
    report[SAVE_72_AT] = save ? 0x01 : 0x00;
    SendFeatureReport(report.data(), report.size());
}
