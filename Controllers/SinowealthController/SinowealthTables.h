#pragma once

#include "KeyboardLayoutManager/KeyboardLayoutManager.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Key layout of one 0x010C keyboard model for KeyboardLayoutManager: the
// device's colour-area position (column x 6 + row) of each key of the
// manager's key list for `size`, then edits applied in order.
struct SinowealthKeyboardLayout
{
    int32_t                   size = KEYBOARD_SIZE_EMPTY;
    std::vector<uint32_t>     key_values;
    std::vector<keyboard_led> edits;
};

struct SinowealthKeyboardModel
{
    std::string              name;
    SinowealthKeyboardLayout layout;
};

// Model byte a 0x010C keyboard reports (byte 13 of its probe answer) to its model.
extern const std::map<uint8_t, SinowealthKeyboardModel> SinowealthKeyboardModels;

// The same table under the names the keyboard adapter uses.
using SinowealthKeyboard10cModel = SinowealthKeyboardModel;
inline const std::map<uint8_t, SinowealthKeyboardModel>& SinowealthKeyboard10cModels = SinowealthKeyboardModels;

struct SinowealthKeyboard90Key
{
    const char* name;
    uint32_t    value;    // key index in the keyboard's per-key colour report
};

constexpr std::size_t SINOWEALTH_KEYBOARD90_KEY_COUNT = 104;

// LED i of the 0x0090 keyboard.
extern const std::array<SinowealthKeyboard90Key, SINOWEALTH_KEYBOARD90_KEY_COUNT> SinowealthKeyboard90Keys;
