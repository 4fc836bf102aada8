/*
 * Builds 65-byte reports from one shared header layout and sends them one at a time with a pause
 * after each. Built-in effects need a single report and carry a colour code, while per-key colours
 * are spread over as many reports as the LED count needs. The per-key path maps LED order to key
 * positions through a table that is built once, so colours must arrive in that same order.
 */
#include "ZETBladeOpticalController.h"

#include "Clock.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE    = 65;
constexpr int         WRITE_PAUSE_MS = 12;
constexpr std::size_t ENTRIES_AT     = 9;
constexpr std::size_t MAX_ENTRIES    = 12;
constexpr uint8_t     END_MARK       = 0xFF;
constexpr std::size_t KEY_POSITIONS  = 126;

// Key positions with no key behind them.
constexpr std::array<uint8_t, 22> GAPS = {1,  17,  18,  19,  20,  75,  77,  78,  79,  83,  85,
                                          96, 98,  100, 108, 109, 111, 112, 113, 116, 123, 125};

// The key position of each LED, in LED order.
const std::vector<uint8_t>& KeyPositions()
{
    // Built on the first call and then reused. The 126 positions less the 22 gaps leave 104 LEDs;
    // LED 0 is position 0 and LED 1 is position 2, because position 1 is a gap.
    static const std::vector<uint8_t> positions = [] {
        std::vector<uint8_t> out;
        for(std::size_t p = 0; p < KEY_POSITIONS; p++)
        {
            if(std::find(GAPS.begin(), GAPS.end(), p) == GAPS.end())
            {
                out.push_back(static_cast<uint8_t>(p));
            }
        }
        return out;
    }();
    return positions;
}

std::vector<uint8_t> Header(uint8_t mode, uint8_t speed, uint8_t brightness, uint8_t color)
{
    // Zero-filling matters: bytes 3 and 4 and everything after byte 8 stay 0 unless the caller
    // fills them.
    std::vector<uint8_t> report(REPORT_SIZE, 0x00);
    report[0] = 0x04;
    report[1] = 0xAE;
    report[2] = 0x01;
    report[5] = mode;
    report[6] = speed;
    report[7] = brightness;
    report[8] = color;
    return report;
}

// 0 black, 1 red, 2 green, 3 blue, 4 yellow, 5 magenta, 6 cyan, 7 white.
uint8_t ColorCode(uint8_t red, uint8_t green, uint8_t blue)
{
    // Each channel counts as on above 127, giving red 1, green 2 and blue 4. Yellow then comes out
    // as 3 and blue as 4, so those two are swapped below; the other sums already match the table.
    uint8_t code = (red > 127 ? 1 : 0) | (green > 127 ? 2 : 0) | (blue > 127 ? 4 : 0);
    if(code == 3)
    {
        code = 4;
    }
    else if(code == 4)
    {
        code = 3;
    }
    return code;
}
}

ZETBladeOpticalController::ZETBladeOpticalController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "ZETBladeOpticalController")
{
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

void ZETBladeOpticalController::Write(const std::vector<uint8_t>& report)
{
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
    Clock::SleepMs(WRITE_PAUSE_MS);
}

void ZETBladeOpticalController::SetMode(uint8_t mode, uint8_t speed, uint8_t brightness, bool no_color, uint8_t red,
                                        uint8_t green, uint8_t blue)
{
    if(mode == MODE_CUSTOM)
    {
        return;
    }
    uint8_t code = ColorCode(red, green, blue);
    if(mode == MODE_STATIC)
    {
        // Static has no code for black, so black is shown as brightness 0. The other colours count
        // from 0 here: red goes from 1 to 0, white from 7 to 6.
        if(code == 0)
        {
            brightness = 0;
        }
        else
        {
            code--;
        }
    }
    if(no_color)
    {
        code = 0;
    }
    Write(Header(mode, speed, brightness, code));
}

void ZETBladeOpticalController::SetLEDColors(const std::vector<rgb_color>& colors, uint8_t brightness)
{
    const std::vector<uint8_t>& positions = KeyPositions();
    // Surplus colours are ignored, and with fewer colours than keys the remaining keys get no
    // entry.
    const std::size_t           count     = std::min(colors.size(), positions.size());

    std::vector<uint8_t> report  = Header(MODE_CUSTOM, 0x02, brightness, 0xFF);
    std::size_t          entries = 0;
    for(std::size_t i = 0; i < count; i++)
    {
        // A full report is sent only when another entry is waiting, so the last report is left for
        // the end mark. For 104 colours that makes eight full reports and a ninth with 8 entries.
        if(entries == MAX_ENTRIES)
        {
            Write(report);
            report  = Header(MODE_CUSTOM, 0x02, brightness, 0xFF);
            entries = 0;
        }
        const std::size_t at = ENTRIES_AT + 4 * entries;
        // The highest position in use is 124, which gives 0xFC, so a key byte cannot be mistaken
        // for the end mark 0xFF.
        report[at]           = static_cast<uint8_t>(0x80 + positions[i]);
        report[at + 1]       = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        report[at + 2]       = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        report[at + 3]       = static_cast<uint8_t>(RGBGetBValue(colors[i]));
        entries++;
    }
    // Even after 12 entries the mark lands at 9 + 48 = 57, inside the report. With no colours it
    // sits at byte 9 and the report still goes out.
    report[ENTRIES_AT + 4 * entries] = END_MARK;
    Write(report);
}
