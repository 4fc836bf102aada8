#pragma once

// The Razer models that speak a protocol of their own (Kraken headsets and
// the Hanbo cooler): type, transaction id, LED frame size and zones.

#include "RGBControllerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class RGBController;

struct RazerHeadsetZone
{
    const char* name = nullptr;    // null: empty slot
    uint32_t    zone_type = ZONE_TYPE_SINGLE;
    uint32_t    rows      = 0;
    uint32_t    columns   = 0;
};

struct RazerHeadsetEntry
{
    const char*                     name;
    uint16_t                        pid;
    device_type                     type;
    uint8_t                         transaction_id;
    uint32_t                        rows;
    uint32_t                        columns;
    std::array<RazerHeadsetZone, 6> zones;
};

// Index of the last entry with this product id; 0 when none has it.
uint32_t RazerHeadsetIndex(uint16_t pid);
// The entry at an index (a bad index gives entry 0).
const RazerHeadsetEntry& RazerHeadsetEntryAt(uint32_t index);

// Zones of the entry in slot order, then their LEDs ("<zone> LED <n>" when a
// zone has more than one), then SetupColors.
void SetupRazerHeadsetZones(RGBController& device, uint32_t index, bool use_rows = true);

// The device's colours padded with black to the entry's columns: a frame
// never reads past the colour list.
std::vector<rgb_color> RazerHeadsetFrame(const std::vector<rgb_color>& colors, uint32_t index);
