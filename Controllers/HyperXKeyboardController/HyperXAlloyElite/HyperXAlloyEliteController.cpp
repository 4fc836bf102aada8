/*
 * Builds and sends the keyboard's feature reports. SetMode sends one report with effect,
 * direction, speed and up to two colours. SetLEDs and SetLEDsDirect share SendColors, which sends
 * the keys as three single-channel reports and then the remaining LEDs in a fourth holding all
 * three channels. The two differ only in the report head. Pauses follow the mode report and each
 * key report.
 */
#include "HyperXAlloyEliteController.h"

#include "Clock.h"
#include "HyperXAlloyEliteTables.h"

#include <array>

namespace
{
using Report = std::array<uint8_t, ALLOY_ELITE_REPORT_SIZE>;

constexpr long long MODE_PAUSE_MS  = 100;
constexpr long long PLANE_PAUSE_MS = 5;

// Red, green and blue bytes of the strip LEDs and media keys in the fourth report.
struct ExtraBytes
{
    uint8_t red, green, blue;
};
// Entry k belongs to LED 106 + k, so the table's order must match the LED list. The first entry
// puts LED 106's red in byte 8, green in byte 41 and blue in byte 57.
constexpr std::array<ExtraBytes, HyperXAlloyEliteController::LEDS - ALLOY_ELITE_KEYS> EXTRA_BYTES = {{
    {8, 41, 57},    {72, 40, 56},   {136, 120, 104}, {9, 25, 58},     {137, 121, 105}, {10, 26, 42},
    {138, 122, 106}, {11, 27, 43},  {139, 123, 107}, {12, 28, 44},    {140, 124, 108}, {13, 29, 45},
    {141, 125, 109}, {14, 30, 46},  {143, 110, 94},  {142, 126, 93},  {15, 31, 47},    {79, 111, 95},
    {146, 130, 114}, {19, 35, 51},  {147, 131, 115}, {18, 34, 50},
}};

// Bytes 0 to 3 of each colour report.
std::array<uint8_t, 4> ColorHead(bool direct, uint8_t report)
{
    // The report number, 1 to 4, sits in byte 2 for direct colours but in byte 3 for the hardware
    // modes.
    if(direct)
    {
        return {ALLOY_ELITE_REPORT_ID, 0x16, report, 0xA0};
    }
    return {ALLOY_ELITE_REPORT_ID, 0x06, 0x01, report};
}
}

HyperXAlloyEliteController::HyperXAlloyEliteController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "HyperXAlloyElite")
{
}

void HyperXAlloyEliteController::SetMode(uint8_t mode_value, uint8_t direction, uint8_t speed,
                                         std::vector<rgb_color> colors)
{
    last_mode      = mode_value;
    last_direction = direction;
    last_speed     = speed;

    Report report{};
    report[0]  = ALLOY_ELITE_REPORT_ID;
    report[1]  = 0x02;
    report[2]  = 0x01;
    report[9]  = 0x01;
    report[10] = mode_value;
    report[13] = direction;
    report[14] = direction;
    for(std::size_t b = 27; b <= 34; b++)
    {
        report[b] = 0xFF;
    }
    // Copied to bytes 107 to 114, which places speed, the seventh entry, in byte 113.
    const uint8_t tail[] = {0x09, 0x09, 0x05, 0x05, 0x06, 0x05, speed, 0x09};
    std::copy(std::begin(tail), std::end(tail), report.begin() + 107);

    // Selector 0: one colour, 1: two, 2: the device's own.
    uint8_t selector = 2;
    // An empty list, or one with three or more colours, skips this block: the selector stays 2 and
    // the colour bytes stay zero.
    if(colors.size() == 1 || colors.size() == 2)
    {
        selector                = static_cast<uint8_t>(colors.size() - 1);
        // Each channel's block starts 24 bytes after the previous one. A single colour uses bytes
        // 41, 65 and 89; a pair uses 42 and 43 for red, 66 and 67 for green, 90 and 91 for blue.
        const std::size_t first = colors.size() == 1 ? 41 : 42;
        for(std::size_t n = 0; n < colors.size(); n++)
        {
            report[first + n]      = static_cast<uint8_t>(RGBGetRValue(colors[n]));
            report[first + 24 + n] = static_cast<uint8_t>(RGBGetGValue(colors[n]));
            report[first + 48 + n] = static_cast<uint8_t>(RGBGetBValue(colors[n]));
        }
    }
    for(std::size_t b = 115; b <= 122; b++)
    {
        report[b] = selector;
    }
    dev.Send(HidReportKind::Feature, report, ALLOY_ELITE_REPORT_SIZE);
    Clock::SleepMs(MODE_PAUSE_MS);
}

void HyperXAlloyEliteController::SetLEDs(std::vector<rgb_color> colors)
{
    SendColors(colors, false);
}

void HyperXAlloyEliteController::SetLEDsDirect(std::vector<rgb_color> colors)
{
    SendColors(colors, true);
}

void HyperXAlloyEliteController::SendColors(const std::vector<rgb_color>& colors, bool direct)
{
    const AlloyElitePlane planes[] = {AlloyElitePlane::Red, AlloyElitePlane::Green, AlloyElitePlane::Blue};
    for(uint8_t p = 0; p < 3; p++)
    {
        // Report numbers count from 1, so red, green and blue go out as reports 1, 2 and 3.
        dev.Send(HidReportKind::Feature, AlloyEliteKeyPlaneReport(ColorHead(direct, p + 1), colors, planes[p]),
                 ALLOY_ELITE_REPORT_SIZE);
        Clock::SleepMs(PLANE_PAUSE_MS);
    }

    const std::array<uint8_t, 4> head = ColorHead(direct, 4);
    Report                       extra{};
    std::copy(head.begin(), head.end(), extra.begin());
    // Stops at the end of the shorter list. With 106 colours or fewer the loop does nothing, yet
    // the report is still sent, with its colour bytes zero.
    for(std::size_t k = 0; k < EXTRA_BYTES.size() && ALLOY_ELITE_KEYS + k < colors.size(); k++)
    {
        const rgb_color c     = colors[ALLOY_ELITE_KEYS + k];
        extra[EXTRA_BYTES[k].red]   = static_cast<uint8_t>(RGBGetRValue(c));
        extra[EXTRA_BYTES[k].green] = static_cast<uint8_t>(RGBGetGValue(c));
        extra[EXTRA_BYTES[k].blue]  = static_cast<uint8_t>(RGBGetBValue(c));
    }
    dev.Send(HidReportKind::Feature, extra, ALLOY_ELITE_REPORT_SIZE);
}
