#pragma once

// The Razer models that speak a protocol of their own (Kraken headsets and
// the Hanbo cooler), looked up in the shared Razer device table.

#include "Controllers/RazerController/RazerController/RazerDevices.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <vector>

class RGBController;

// Index of the last table entry with this product id; 0 when none has it.
uint32_t RazerHeadsetIndex(uint16_t pid);
// The entry at an index (a bad index gives entry 0).
const RazerDeviceTableEntry& RazerHeadsetEntryAt(uint32_t index);
// The entry's device type.
device_type RazerHeadsetType(uint32_t index);

// Zones of the entry in slot order, then their LEDs ("<zone> LED <n>" when a
// zone has more than one), then SetupColors.
void SetupRazerHeadsetZones(RGBController& device, uint32_t index, bool use_rows = true);

// The device's colours padded with black to the entry's columns: a frame
// never reads past the colour list.
std::vector<rgb_color> RazerHeadsetFrame(const std::vector<rgb_color>& colors, uint32_t index);
