#pragma once

// The bus walk of the bus-wide motherboard detectors: which buses a board
// maker's chip may sit on, and the two Debug lines every such detector logs.

#include "LogManager.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

#include <cstddef>
#include <cstdint>

struct MotherboardSMBusMaker
{
    const char* tag;                // the detector's log tag
    const char* name;               // the maker's DMI name, as the lines print it
    int         subsystem_vendor;   // PCI subsystem vendor of the maker's boards
};

// A motherboard bus of the maker. Other motherboard buses are skipped with
// a Debug line; buses that are no motherboard bus at all silently.
inline bool IsMakersMotherboardSMBus(const i2c_smbus_interface* bus, std::size_t index,
                                     const MotherboardSMBusMaker& maker)
{
    if(bus == nullptr || !IsMotherboardSMBus(bus))
    {
        return false;
    }
    if(bus->pci_subsystem_vendor != maker.subsystem_vendor)
    {
        LOG_DEBUG("[%s] Bus %02d is not a motherboard or the subvendor does not match the one for %s, skipping "
                  "detection",
                  maker.tag, static_cast<int>(index), maker.name);
        return false;
    }
    return true;
}

// The Debug line before a detector probes `address` on the bus at `index`.
inline void LogMotherboardProbe(std::size_t index, const MotherboardSMBusMaker& maker, uint8_t address)
{
    LOG_DEBUG("[%s] Bus %02d is a motherboard and the subvendor matches the one for %s, looking for a device at "
              "0x%02X",
              maker.tag, static_cast<int>(index), maker.name, address);
}
