#pragma once

#include "Controllers/Common/SequenceKeyboard.h"

#include <cstdint>
#include <string>
#include <vector>

// The Keychron gaming keyboard (75 %, 84 lit keys); not one of the QMK-based
// Keychron boards.
class KeychronKeyboardController : public SequenceKeyboardController
{
public:
    KeychronKeyboardController(hid_device* handle, const hid_device_info& info, std::string name);
};

// The keyboard's key geometry: its own grid, key names and frame slots.
struct KeychronKeyboardLayout
{
    uint32_t                          width  = 0;
    uint32_t                          height = 0;
    // height rows of width key indices, -1 for a cell without a key.
    std::vector<std::vector<int32_t>> cells;
    std::vector<std::string>          key_names;
    // The colour-frame slot of each key index.
    std::vector<int32_t>              key_slots;
};

extern const KeychronKeyboardLayout KeychronLayout;
