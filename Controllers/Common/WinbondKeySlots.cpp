#include "WinbondKeySlots.h"

#include "KeyboardLayoutManager/KeyboardLayoutManager.h"

#include <cstring>

namespace
{
struct SlotRow
{
    int            block;    // the keyboard_size bit the key comes with
    WinbondKeySlot slot;
};

constexpr int MAIN = KEYBOARD_ZONE_MAIN;
constexpr int FN   = KEYBOARD_ZONE_FN_ROW;
constexpr int NAV  = KEYBOARD_ZONE_EXTRAS;
constexpr int PAD  = KEYBOARD_ZONE_NUMPAD;

constexpr SlotRow SLOTS[] = {
    {FN, {"Key: Escape", 0, 0}},
    {FN, {"Key: F1", 0, 2}},
    {FN, {"Key: F2", 0, 3}},
    {FN, {"Key: F3", 0, 4}},
    {FN, {"Key: F4", 0, 5}},
    {FN, {"Key: F5", 0, 7}},
    {FN, {"Key: F6", 0, 8}},
    {FN, {"Key: F7", 0, 9}},
    {FN, {"Key: F8", 0, 10}},
    {FN, {"Key: F9", 0, 11}},
    {FN, {"Key: F10", 0, 12}},
    {FN, {"Key: F11", 0, 13}},
    {FN, {"Key: F12", 0, 14}},
    {NAV, {"Key: Print Screen", 0, 15}},
    {NAV, {"Key: Scroll Lock", 0, 16}},
    {NAV, {"Key: Pause/Break", 0, 17}},

    {MAIN, {"Key: `", 1, 4}},
    {MAIN, {"Key: 1", 1, 5}},
    {MAIN, {"Key: 2", 1, 6}},
    {MAIN, {"Key: 3", 1, 7}},
    {MAIN, {"Key: 4", 1, 8}},
    {MAIN, {"Key: 5", 1, 9}},
    {MAIN, {"Key: 6", 1, 10}},
    {MAIN, {"Key: 7", 1, 11}},
    {MAIN, {"Key: 8", 1, 12}},
    {MAIN, {"Key: 9", 1, 13}},
    {MAIN, {"Key: 0", 1, 14}},
    {MAIN, {"Key: -", 1, 15}},
    {MAIN, {"Key: =", 1, 16}},
    {MAIN, {"Key: Backspace", 2, 0}},
    {NAV, {"Key: Insert", 2, 1}},
    {NAV, {"Key: Home", 2, 2}},
    {NAV, {"Key: Page Up", 2, 3}},
    {PAD, {"Key: Num Lock", 2, 4}},
    {PAD, {"Key: Number Pad /", 2, 5}},
    {PAD, {"Key: Number Pad *", 2, 6}},
    {PAD, {"Key: Number Pad -", 2, 7}},

    {MAIN, {"Key: Tab", 2, 8}},
    {MAIN, {"Key: Q", 2, 9}},
    {MAIN, {"Key: W", 2, 10}},
    {MAIN, {"Key: E", 2, 11}},
    {MAIN, {"Key: R", 2, 12}},
    {MAIN, {"Key: T", 2, 13}},
    {MAIN, {"Key: Y", 2, 14}},
    {MAIN, {"Key: U", 2, 15}},
    {MAIN, {"Key: I", 2, 16}},
    {MAIN, {"Key: O", 2, 17}},
    {MAIN, {"Key: P", 3, 0}},
    {MAIN, {"Key: [", 3, 1}},
    {MAIN, {"Key: ]", 3, 2}},
    {MAIN, {"Key: \\ (ANSI)", 3, 3}},
    {NAV, {"Key: Delete", 3, 5}},
    {NAV, {"Key: End", 3, 6}},
    {NAV, {"Key: Page Down", 3, 7}},
    {PAD, {"Key: Number Pad 7", 3, 8}},
    {PAD, {"Key: Number Pad 8", 3, 9}},
    {PAD, {"Key: Number Pad 9", 3, 10}},
    {PAD, {"Key: Number Pad +", 3, 11}},

    {MAIN, {"Key: Caps Lock", 3, 12}},
    {MAIN, {"Key: A", 3, 14}},
    {MAIN, {"Key: S", 3, 15}},
    {MAIN, {"Key: D", 3, 16}},
    {MAIN, {"Key: F", 3, 17}},
    {MAIN, {"Key: G", 4, 0}},
    {MAIN, {"Key: H", 4, 1}},
    {MAIN, {"Key: J", 4, 2}},
    {MAIN, {"Key: K", 4, 3}},
    {MAIN, {"Key: L", 4, 4}},
    {MAIN, {"Key: ;", 4, 5}},
    {MAIN, {"Key: '", 4, 6}},
    {MAIN, {"Key: #", 4, 7}},
    {MAIN, {"Key: Enter", 4, 8}},
    {PAD, {"Key: Number Pad 4", 4, 12}},
    {PAD, {"Key: Number Pad 5", 4, 13}},
    {PAD, {"Key: Number Pad 6", 4, 14}},

    {MAIN, {"Key: Left Shift", 4, 16}},
    {MAIN, {"Key: \\ (ISO)", 4, 17}},
    {MAIN, {"Key: Z", 5, 0}},
    {MAIN, {"Key: X", 5, 1}},
    {MAIN, {"Key: C", 5, 2}},
    {MAIN, {"Key: V", 5, 3}},
    {MAIN, {"Key: B", 5, 4}},
    {MAIN, {"Key: N", 5, 5}},
    {MAIN, {"Key: M", 5, 6}},
    {MAIN, {"Key: ,", 5, 7}},
    {MAIN, {"Key: .", 5, 8}},
    {MAIN, {"Key: /", 5, 9}},
    {MAIN, {"Key: Right Shift", 5, 12}},
    {NAV, {"Key: Up Arrow", 5, 14}},
    {PAD, {"Key: Number Pad 1", 5, 16}},
    {PAD, {"Key: Number Pad 2", 5, 17}},
    {PAD, {"Key: Number Pad 3", 6, 0}},
    {PAD, {"Key: Number Pad Enter", 6, 1}},

    {MAIN, {"Key: Left Control", 6, 2}},
    {MAIN, {"Key: Left Windows", 6, 3}},
    {MAIN, {"Key: Left Alt", 6, 4}},
    {MAIN, {"Key: Space", 6, 8}},
    {MAIN, {"Key: Right Alt", 6, 12}},
    {MAIN, {"Key: Right Fn", 6, 13}},
    {MAIN, {"Key: Menu", 6, 14}},
    {MAIN, {"Key: Right Control", 6, 15}},
    {NAV, {"Key: Left Arrow", 6, 17}},
    {NAV, {"Key: Down Arrow", 7, 0}},
    {NAV, {"Key: Right Arrow", 7, 1}},
    {PAD, {"Key: Number Pad 0", 7, 3}},
    {PAD, {"Key: Number Pad .", 7, 5}},
};
}

std::vector<WinbondKeySlot> WinbondKeySlots(int size, std::span<const WinbondSlotOverride> overrides)
{
    std::vector<WinbondKeySlot> out;
    for(const SlotRow& row : SLOTS)
    {
        if(!(size & row.block))
        {
            continue;
        }
        WinbondKeySlot slot = row.slot;
        for(const WinbondSlotOverride& o : overrides)
        {
            if(std::strcmp(o.key, slot.key) == 0)
            {
                slot.report = o.report;
                slot.slot   = o.slot;
            }
        }
        out.push_back(slot);
    }
    return out;
}
