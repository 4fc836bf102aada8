#pragma once

// A family's graphics-card registrations as a table: one row per card, with
// the family's subsystem vendor and detect function unless the row names its own.

#include "DetectionManager.h"

#include <cstdint>
#include <span>
#include <string>

struct I2CCardRow
{
    const char* name;
    uint16_t    pci_vendor;
    uint16_t    pci_device;
    uint16_t    pci_subsystem_device;
    uint8_t     address;   // of the lighting chip
    // A plain pointer keeps the tables constant-initialised: they are read
    // while other files' statics register.
    DetectedControllers (*detect)(i2c_smbus_interface*, uint8_t, const std::string&) = nullptr;
    uint16_t pci_subsystem_vendor = 0;   // 0: the family's
};

// One I2C PCI detector per row, in table order, enabled by default: the row's
// own subsystem vendor and detect function, or `subsystem_vendor` and `detect`.
inline void RegisterI2CCardRows(std::span<const I2CCardRow> rows, uint16_t subsystem_vendor,
                                const I2CPCIDeviceDetectorFunction& detect = {})
{
    for(const I2CCardRow& r : rows)
    {
        I2CPCIDeviceDetectorRegistrar(r.name, r.detect ? I2CPCIDeviceDetectorFunction(r.detect) : detect,
                                      r.pci_vendor, r.pci_device,
                                      r.pci_subsystem_vendor ? r.pci_subsystem_vendor : subsystem_vendor,
                                      r.pci_subsystem_device, r.address, true);
    }
}
