/*
 * Builds expected values for tests of keyboards that take their colours as eight 64-byte reports.
 * A test turns payloads and the key table into text lines or LED positions, then compares them
 * with what the fake device recorded or the controller exposes. The lines leave out trailing zero
 * bytes, so a report without colour ends after its length byte. Apart from the key table, which is
 * built once, the helpers keep no state.
 */
#pragma once

// What the tests of the keyboards on the Winbond 0x0416 controller share:
// the eight colour report lines of an LED update, LED lookup by key name, a
// mode with a direction and where each key's colour goes.

#include "HIDFamilyTraffic.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The colour report lines of command `command`, report `r` carrying `payload`
// (reports 0-6 have payload length 0x36, report 7 0x12).
inline std::vector<std::string> ColorReportLines(const std::string& command, int r = -1,
                                                 const std::string& payload = "")
{
    // A report is six header bytes, then three bytes per slot: 0x36 is 54 bytes or 18 slots, and
    // the 0x12 of report 7 is 18 bytes or 6 slots.
    std::vector<std::string> out;
    for(int i = 0; i < 8; i++)
    {
        std::string line = "output 01 " + command + " 00 00 0" + std::to_string(i) + (i < 7 ? " 36" : " 12");
        // The default r of -1 matches no index and so gives an update with all LEDs black. A
        // payload must stop at its last non-zero byte, since zeros after it do not appear in a
        // recorded line.
        if(i == r)
        {
            line += " " + payload;
        }
        out.push_back(line + " /64");
    }
    return out;
}

// Returns the first LED with exactly this name, or -1 when there is none. Check for -1 before
// indexing, because as an unsigned index it becomes a huge number.
inline int LedIndex(const RGBController& d, const std::string& name)
{
    for(std::size_t i = 0; i < d.leds.size(); i++)
    {
        if(d.leds[i].name == name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

inline std::function<void(RGBController&)> WithDirection(const char* name, uint32_t direction)
{
    // The inner lambda runs after this function has returned, so direction is captured by copy; a
    // reference would dangle.
    return SelectNamedMode(name, [=](mode& m) { m.direction = direction; });
}

// The colour report and slot of every key of a full-size board on this
// controller, as the Winbond boards place them; the Witmod boards move three
// (see their test). `number_pad`: not on a tenkeyless board.
struct WinbondKeySlotRow
{
    const char* name;
    // The slot counts three-byte groups of the payload: report 1, slot 4 has its red byte at 6 + 3
    // * 4 = 18 of that report.
    int         report, slot;
    bool        number_pad;
};

inline const std::vector<WinbondKeySlotRow>& WinbondKeySlotRows()
{
    // A static local of an inline function is built on the first call and shared by the test files
    // that include this header, so the returned reference stays valid. Slot numbers have gaps,
    // such as slot 1 of report 0 between Escape and F1, so a slot cannot be worked out from a
    // row's place in the table.
    static const std::vector<WinbondKeySlotRow> rows = {
        {"Key: Escape", 0, 0, false}, {"Key: F1", 0, 2, false}, {"Key: F2", 0, 3, false},
        {"Key: F3", 0, 4, false}, {"Key: F4", 0, 5, false}, {"Key: F5", 0, 7, false},
        {"Key: F6", 0, 8, false}, {"Key: F7", 0, 9, false}, {"Key: F8", 0, 10, false},
        {"Key: F9", 0, 11, false}, {"Key: F10", 0, 12, false}, {"Key: F11", 0, 13, false},
        {"Key: F12", 0, 14, false}, {"Key: Print Screen", 0, 15, false}, {"Key: Scroll Lock", 0, 16, false},
        {"Key: Pause/Break", 0, 17, false}, {"Key: `", 1, 4, false}, {"Key: 1", 1, 5, false},
        {"Key: 2", 1, 6, false}, {"Key: 3", 1, 7, false}, {"Key: 4", 1, 8, false},
        {"Key: 5", 1, 9, false}, {"Key: 6", 1, 10, false}, {"Key: 7", 1, 11, false},
        {"Key: 8", 1, 12, false}, {"Key: 9", 1, 13, false}, {"Key: 0", 1, 14, false},
        {"Key: -", 1, 15, false}, {"Key: =", 1, 16, false}, {"Key: Backspace", 2, 0, false},
        {"Key: Insert", 2, 1, false}, {"Key: Home", 2, 2, false}, {"Key: Page Up", 2, 3, false},
        {"Key: Num Lock", 2, 4, true}, {"Key: Number Pad /", 2, 5, true}, {"Key: Number Pad *", 2, 6, true},
        {"Key: Number Pad -", 2, 7, true}, {"Key: Tab", 2, 8, false}, {"Key: Q", 2, 9, false},
        {"Key: W", 2, 10, false}, {"Key: E", 2, 11, false}, {"Key: R", 2, 12, false},
        {"Key: T", 2, 13, false}, {"Key: Y", 2, 14, false}, {"Key: U", 2, 15, false},
        {"Key: I", 2, 16, false}, {"Key: O", 2, 17, false}, {"Key: P", 3, 0, false},
        {"Key: [", 3, 1, false}, {"Key: ]", 3, 2, false}, {"Key: \\ (ANSI)", 3, 3, false},
        {"Key: Delete", 3, 5, false}, {"Key: End", 3, 6, false}, {"Key: Page Down", 3, 7, false},
        {"Key: Number Pad 7", 3, 8, true}, {"Key: Number Pad 8", 3, 9, true}, {"Key: Number Pad 9", 3, 10, true},
        {"Key: Number Pad +", 3, 11, true}, {"Key: Caps Lock", 3, 12, false}, {"Key: A", 3, 14, false},
        {"Key: S", 3, 15, false}, {"Key: D", 3, 16, false}, {"Key: F", 3, 17, false},
        {"Key: G", 4, 0, false}, {"Key: H", 4, 1, false}, {"Key: J", 4, 2, false},
        {"Key: K", 4, 3, false}, {"Key: L", 4, 4, false}, {"Key: ;", 4, 5, false},
        {"Key: '", 4, 6, false}, {"Key: #", 4, 7, false}, {"Key: Enter", 4, 8, false},
        {"Key: Number Pad 4", 4, 12, true}, {"Key: Number Pad 5", 4, 13, true}, {"Key: Number Pad 6", 4, 14, true},
        {"Key: Left Shift", 4, 16, false}, {"Key: \\ (ISO)", 4, 17, false}, {"Key: Z", 5, 0, false},
        {"Key: X", 5, 1, false}, {"Key: C", 5, 2, false}, {"Key: V", 5, 3, false},
        {"Key: B", 5, 4, false}, {"Key: N", 5, 5, false}, {"Key: M", 5, 6, false},
        {"Key: ,", 5, 7, false}, {"Key: .", 5, 8, false}, {"Key: /", 5, 9, false},
        {"Key: Right Shift", 5, 12, false}, {"Key: Up Arrow", 5, 14, false}, {"Key: Number Pad 1", 5, 16, true},
        {"Key: Number Pad 2", 5, 17, true}, {"Key: Number Pad 3", 6, 0, true}, {"Key: Number Pad Enter", 6, 1, true},
        {"Key: Left Control", 6, 2, false}, {"Key: Left Windows", 6, 3, false}, {"Key: Left Alt", 6, 4, false},
        {"Key: Space", 6, 8, false}, {"Key: Right Alt", 6, 12, false}, {"Key: Right Fn", 6, 13, false},
        {"Key: Menu", 6, 14, false}, {"Key: Right Control", 6, 15, false}, {"Key: Left Arrow", 6, 17, false},
        {"Key: Down Arrow", 7, 0, false}, {"Key: Right Arrow", 7, 1, false}, {"Key: Number Pad 0", 7, 3, true},
        {"Key: Number Pad .", 7, 5, true},
    };
    return rows;
}
