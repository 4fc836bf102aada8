#pragma once

// Where each key's colour sits in the eight 64-byte colour reports of the
// keyboards built on the Winbond 0x0416 USB controller: report index and
// three-byte slot, in the keyboard layout builder's key order.

#include <cstdint>
#include <span>
#include <vector>

struct WinbondKeySlot
{
    const char* key;    // the layout builder's name of the key
    uint8_t     report;
    uint8_t     slot;
};

// One key of a size's list moved to another slot by a board.
using WinbondSlotOverride = WinbondKeySlot;

// The slots of the keys a keyboard_size holds (function-key row, navigation
// block and number pad only when the size mask has them), row by row: main
// block, then navigation block, then number pad. An override whose key is in
// the list replaces that key's slot.
std::vector<WinbondKeySlot> WinbondKeySlots(int size, std::span<const WinbondSlotOverride> overrides = {});
