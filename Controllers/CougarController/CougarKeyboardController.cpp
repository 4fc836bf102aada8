/*
 * Builds the 65-byte reports that drive the keyboard: key colours as a run of frames, and hardware
 * effects as one mode report. Both share a header whose fourth byte is the mode, so sending key
 * colours also names the direct mode. The two short commands bracket a mode report when the caller
 * saves it. Nothing is remembered between calls; each one builds its reports from its arguments.
 */
#include "CougarKeyboardController.h"

#include "Clock.h"
#include "CougarTables.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace
{
constexpr uint8_t CMD_CONTROL = 0x12;
constexpr uint8_t CMD_SELECT  = 0x14;
constexpr uint8_t MODE_REPORT = 0x2C;

// SetMode has a branch for these numbers, except MODE_DIRECT, which goes into the key frames;
// other modes take its default branch. They must match the values in the mode table of
// RGBController_CougarKeyboard.cpp.
constexpr uint8_t MODE_SPECTRUM = 2;
constexpr uint8_t MODE_WAVE     = 4;
constexpr uint8_t MODE_RIPPLE   = 5;
constexpr uint8_t MODE_SCAN     = 7;
constexpr uint8_t MODE_RHYTHM   = 8;
constexpr uint8_t MODE_OFF      = 12;
constexpr uint8_t MODE_DIRECT   = 0x0B;

constexpr std::size_t FRAME_KEYS          = 14;
constexpr std::size_t FRAME_ENTRIES_AT    = 9;
constexpr std::size_t MODE_COLORS_AT      = 10;
// List entries start after the count byte, four bytes each.
constexpr std::size_t MODE_LIST_AT        = 11;
// (65 - 11) / 4 gives 13 entries; the last one ends at byte 62.
constexpr std::size_t MODE_LIST_MAX       = (CougarKeyboardController::REPORT_SIZE - MODE_LIST_AT) / 4;
constexpr uint8_t     MARKER_FIRST        = 1;
constexpr uint8_t     MARKER_NEXT         = 2;
constexpr uint8_t     MARKER_LAST         = 3;
constexpr uint8_t     LIST_SPAN_PERCENT   = 100;
constexpr auto        FRAME_PAUSE         = std::chrono::milliseconds(1);

using Report = std::array<uint8_t, CougarKeyboardController::REPORT_SIZE>;

void PutColor(Report& r, std::size_t at, rgb_color c)
{
    r[at]     = static_cast<uint8_t>(RGBGetRValue(c));
    r[at + 1] = static_cast<uint8_t>(RGBGetGValue(c));
    r[at + 2] = static_cast<uint8_t>(RGBGetBValue(c));
}

void PutColorList(Report& r, const std::vector<rgb_color>& colors)
{
    // An empty list gives n = 0 and skips the loop, which also keeps the division by n from being
    // reached.
    const uint8_t n = static_cast<uint8_t>(std::min(colors.size(), MODE_LIST_MAX));
    r[MODE_COLORS_AT] = n;
    for(std::size_t i = 0; i < n; i++)
    {
        const std::size_t at = MODE_LIST_AT + 4 * i;
        // Positions are spread evenly by integer division: five colours land at 20, 40, 60, 80 and
        // 100, three at 33, 66 and 99.
        r[at]                = static_cast<uint8_t>((i + 1) * (LIST_SPAN_PERCENT / n));
        PutColor(r, at + 1, colors[i]);
    }
}
}

CougarKeyboardController::CougarKeyboardController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "CougarKeyboard")
{
}

void CougarKeyboardController::SendCommand12(uint8_t argument)
{
    dev.SendCommand({CMD_CONTROL, argument}, REPORT_SIZE);
}

void CougarKeyboardController::SendCommand14(uint8_t first, uint8_t second)
{
    // The list starts at the command byte, whereas the reports built as arrays here carry the
    // leading 0x00 themselves.
    dev.SendCommand({CMD_SELECT, 0x00, 0x00, 0x00, first, second}, REPORT_SIZE);
}

void CougarKeyboardController::SetLEDs(std::vector<rgb_color> colors)
{
    const std::size_t count_total = std::min<std::size_t>(static_cast<uint8_t>(colors.size()), COUGAR_700K_EVO_LED_COUNT);
    // The frame is reused: with no count byte, slots past a short last frame
    // repeat the previous frame's keys (cleared slots would address Escape).
    Report frame = {0x00, CMD_SELECT, MODE_REPORT, MODE_DIRECT, 0x00, 0xFF, 0x64, 0x00, MARKER_FIRST};
    std::size_t sent = 0;
    while(sent < count_total)
    {
        // Fourteen entries of four bytes from byte 9 fill the 65-byte report exactly.
        std::size_t count = FRAME_KEYS;
        // All 113 keys take nine frames: after eight full ones, 112 + 14 exceeds 113, so the ninth
        // is marked last and carries one key. A list shorter than 14 has its only frame marked
        // last.
        if(sent + FRAME_KEYS > count_total)
        {
            frame[8] = MARKER_LAST;
            count    = count_total - sent;
        }
        for(std::size_t i = 0; i < count; i++)
        {
            const std::size_t at = FRAME_ENTRIES_AT + 4 * i;
            frame[at]            = COUGAR_700K_EVO_KEYS[sent + i].code;
            PutColor(frame, at + 1, colors[sent + i]);
        }
        dev.Send(HidReportKind::Output, frame, REPORT_SIZE);
        Clock::SleepFor(FRAME_PAUSE);
        sent += count;
        frame[8] = MARKER_NEXT;
    }
}

void CougarKeyboardController::SetMode(uint8_t mode, uint8_t speed, uint8_t brightness, uint8_t direction,
                                       std::vector<rgb_color> colors, bool random)
{
    Report r = {0x00, CMD_SELECT, MODE_REPORT, mode, 0x00, speed, brightness, static_cast<uint8_t>(random ? 1 : 0),
                direction};
    // Single-colour modes show black when no colour is given.
    const rgb_color first = colors.empty() ? 0 : colors[0];
    switch(mode)
    {
    case MODE_SPECTRUM:
        r[7] = 1;
        break;
    case MODE_WAVE:
        // Wave and Rhythm flag random colours with 2 in byte 7, where the initialiser put 1.
        r[7] = random ? 2 : 0;
        r[9] = 2;
        PutColorList(r, colors);
        break;
    case MODE_RIPPLE:
    case MODE_SCAN:
        PutColorList(r, colors);
        break;
    case MODE_RHYTHM:
        r[7] = random ? 2 : 0;
        PutColor(r, MODE_COLORS_AT, first);
        break;
    case MODE_OFF:
        break;
    default:
        // Byte 10 is red here but the entry count in the list modes, so a new mode must go to the
        // branch that matches its layout.
        PutColor(r, MODE_COLORS_AT, first);
        break;
    }
    dev.Send(HidReportKind::Output, r, REPORT_SIZE);
}
