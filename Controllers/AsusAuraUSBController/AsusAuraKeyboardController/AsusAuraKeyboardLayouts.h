#pragma once

// Key layouts of the ASUS Aura USB keyboards: per model group, a map from
// the layout code the keyboard reports to the LEDs (name and the keyboard's
// one-byte code, in LED order) and the grid that places them.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Layout codes that occur in the tables.
enum : int
{
    AURA_KEYBOARD_LAYOUT_ISO    = 4,
    AURA_KEYBOARD_LAYOUT_NORDIC = 11,
    AURA_KEYBOARD_LAYOUT_ANSI   = 17,
};

// One LED. A code's low three bits are the row of the keyboard's internal
// key matrix, its upper five bits the internal column.
struct AuraKeyboardKey
{
    std::string name;
    uint8_t     code = 0;
};

struct AuraKeyboardLayout
{
    // rows x columns LED indices, row by row; 0xFFFFFFFF for an empty cell.
    std::vector<uint32_t>        cells;
    uint32_t                     led_count = 0;
    uint32_t                     rows      = 0;
    uint32_t                     columns   = 0;
    std::vector<AuraKeyboardKey> keys;
};

using AuraKeyboardLayoutMap = std::map<int, AuraKeyboardLayout>;

// Each table is built at its first use (thread-safe) and lives until the end.

const AuraKeyboardLayoutMap& aura_claymore_layouts();
const AuraKeyboardLayoutMap& aura_claymore_numpad_right_layouts();
const AuraKeyboardLayoutMap& aura_claymore_numpad_left_layouts();
const AuraKeyboardLayoutMap& aura_falchion_layouts();
const AuraKeyboardLayoutMap& aura_azoth_layouts();
const AuraKeyboardLayoutMap& aura_flare_ii_animate_layouts();
const AuraKeyboardLayoutMap& aura_flare_ii_layouts();
const AuraKeyboardLayoutMap& aura_flare_layouts();
const AuraKeyboardLayoutMap& aura_scope_ii_96_rx_layouts();
const AuraKeyboardLayoutMap& aura_scope_ii_96_layouts();
const AuraKeyboardLayoutMap& aura_scope_ii_layouts();
const AuraKeyboardLayoutMap& aura_scope_layouts();
const AuraKeyboardLayoutMap& aura_scope_tkl_layouts();
const AuraKeyboardLayoutMap& aura_tuf_k3_gen_ii_layouts();
const AuraKeyboardLayoutMap& aura_default_keyboard_layouts();
const AuraKeyboardLayoutMap& aura_tuf_k1_k5_layouts();

// The table of a product id; on the ROG Claymore the low byte of its
// number-pad value picks one of its three (2 right, 3 left, else none).
const AuraKeyboardLayoutMap& AuraKeyboardLayoutsFor(uint16_t pid, int numpad_value);

// The record of a reported layout value: its low byte v selects code v mod
// 100 when the table has it, else 4 (ISO) when v / 100 is 2 and 17 (ANSI)
// otherwise; a code the table lacks gives an empty record.
const AuraKeyboardLayout& AuraKeyboardLayoutChoice(const AuraKeyboardLayoutMap& table, int layout_value);
