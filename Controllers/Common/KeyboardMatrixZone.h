#pragma once

// The one "Keyboard" matrix zone of a per-key keyboard, built from its key
// names and a fixed cell map.

#include "RGBController.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class KeyboardLayoutManager;

// An empty matrix cell.
constexpr uint32_t NO_KEY = 0xFFFFFFFF;

// Rebuilds the zones as one fixed-size matrix zone "Keyboard" holding `leds`
// (with a height x width cell map, row by row), then calls SetupColors.
void SetupKeyboardMatrixZone(RGBController& device, std::vector<led> leds, uint32_t height, uint32_t width,
                             std::span<const uint32_t> cells);

// Rebuilds the zones as one fixed-size matrix zone `zone_name` of the
// layout's keys, in its order (its key map holds key indices): each LED
// takes the key's name (its alternate name first, when asked and it has
// one) and value. Then calls SetupColors.
void SetupLayoutMatrixZone(RGBController& device, const KeyboardLayoutManager& layout, const std::string& zone_name,
                           bool alternate_names = false);

// The colours of one zone's LEDs, in order; empty for a zone that is not there.
std::vector<rgb_color> ZoneColors(const RGBController& device, uint32_t zone_idx);

// One LED per table entry, named by name_of(entry) and valued by its index
// (or 0 when the keyboard addresses keys by position alone).
template <class Entry, class NameOf>
std::vector<led> KeyLEDs(std::span<const Entry> table, NameOf name_of, bool value_is_index)
{
    std::vector<led> out;
    out.reserve(table.size());
    for(std::size_t i = 0; i < table.size(); i++)
    {
        led l;
        l.name  = name_of(table[i]);
        l.value = value_is_index ? static_cast<uint32_t>(i) : 0;
        out.push_back(l);
    }
    return out;
}
