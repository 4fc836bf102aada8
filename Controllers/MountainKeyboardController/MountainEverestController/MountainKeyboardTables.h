#pragma once

#include <cstddef>
#include <cstdint>

// A key LED of the Mountain Everest and its slot in the key buffer.
struct MountainKey
{
    const char* name;
    uint8_t     slot;
};

constexpr std::size_t MOUNTAIN_KEYBOARD_KEY_COUNT  = 87;
constexpr std::size_t MOUNTAIN_NUMPAD_KEY_COUNT    = 17;
constexpr std::size_t MOUNTAIN_KEYBOARD_EDGE_COUNT = 32;
constexpr std::size_t MOUNTAIN_NUMPAD_EDGE_COUNT   = 14;

extern const MountainKey MOUNTAIN_KEYBOARD_KEYS[MOUNTAIN_KEYBOARD_KEY_COUNT];
extern const MountainKey MOUNTAIN_NUMPAD_KEYS[MOUNTAIN_NUMPAD_KEY_COUNT];
// Slots in the edge buffer, in LED order.
extern const uint8_t     MOUNTAIN_KEYBOARD_EDGE_SLOTS[MOUNTAIN_KEYBOARD_EDGE_COUNT];
extern const uint8_t     MOUNTAIN_NUMPAD_EDGE_SLOTS[MOUNTAIN_NUMPAD_EDGE_COUNT];

// Cell maps, six rows each, of LED indices within the zone.
extern const uint32_t    MOUNTAIN_KEYBOARD_MATRIX[6 * 19];
extern const uint32_t    MOUNTAIN_NUMPAD_MATRIX[6 * 4];
extern const uint32_t    MOUNTAIN_KEYBOARD_EDGE_MATRIX[6 * 14];
extern const uint32_t    MOUNTAIN_NUMPAD_EDGE_MATRIX[6 * 5];
