#pragma once

// Every Zotac card of the three generations, in detector order.

#include "DetectionManager.h"

#include <cstdint>
#include <string>

struct ZotacGPUCard
{
    const char* name;
    uint16_t    device;
    uint16_t    subsystem_device;
    uint8_t     address;
    DetectedControllers (*detect)(i2c_smbus_interface*, uint8_t, const std::string&);
    const char* zone_names[4];    // the card's own zone names; unused slots stay null
};

// The card with these PCI ids; null when none has them.
const ZotacGPUCard* FindZotacGPUCard(uint16_t device, uint16_t subsystem_device);
