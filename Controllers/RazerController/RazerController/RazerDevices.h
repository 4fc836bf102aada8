#pragma once

// The catalogue of Razer models: protocol bytes, LED frame, zones and key maps.

#include "KeyboardLayoutManager/KeyboardLayoutManager.h"
#include "RGBController/RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Command family of the control protocol that addresses a model's LEDs.
enum razer_matrix_kind : uint8_t
{
    RAZER_MATRIX_KIND_NONE        = 0,
    RAZER_MATRIX_KIND_STANDARD    = 1,
    RAZER_MATRIX_KIND_EXTENDED    = 2,
    RAZER_MATRIX_KIND_LINEAR      = 3,
    RAZER_MATRIX_KIND_ADDRESSABLE = 4,
    RAZER_MATRIX_KIND_LEGACY      = 5,
};

struct RazerZoneEntry
{
    const char* name;
    uint32_t    zone_type;
    uint32_t    rows;
    uint32_t    columns;
};

struct keyboard_key_map
{
    int32_t                   size;
    layout_values             overlay;
    std::vector<keyboard_led> edits;
};

constexpr std::size_t RAZER_MAX_ZONES = 6;

struct RazerDeviceTableEntry
{
    const char*           name;
    uint16_t              pid;
    uint32_t              type;
    uint8_t               matrix_kind;
    uint8_t               transaction_id;
    uint8_t               led_id;
    uint32_t              rows;
    uint32_t              columns;
    const RazerZoneEntry* zones[RAZER_MAX_ZONES];
    const keyboard_key_map* key_map;
};

// 201 catalogued models and the two Kraken 7.1 ids, which get headset entries
// of their own instead of falling back to entry 0.
constexpr std::size_t RAZER_DEVICE_TABLE_SIZE = 203;
constexpr std::size_t RazerDeviceTableSize    = RAZER_DEVICE_TABLE_SIZE;

extern const RazerDeviceTableEntry RazerDeviceTable[RAZER_DEVICE_TABLE_SIZE];

// Index of the last entry with this product id; 0 when none has it.
std::size_t FindRazerDeviceIndex(uint16_t pid);
// LEDs the entry's zones hold together.
uint32_t    RazerZoneLedCount(const RazerDeviceTableEntry& entry);
