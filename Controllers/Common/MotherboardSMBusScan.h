#pragma once

// The bus walk of a bus-wide motherboard detector: every motherboard SMBus
// in list order, the maker's subsystem vendor checked with the usual Debug
// lines, and `probe` run on each bus that passes. Buses that are no
// motherboard bus, and those `pass_over` names, are passed over silently.

#include "DetectionManager.h"

#include <cstdint>
#include <functional>
#include <vector>

class i2c_smbus_interface;

struct MotherboardSMBusScan
{
    const char* tag;                // the detector's log tag
    const char* vendor;             // the board maker's name in the log lines
    int         subsystem_vendor;   // PCI_SUBSYSTEM_VENDOR_...
    uint8_t     address;            // where the chip is looked for
    // Optional: true for a bus of the maker that is never probed; asked after
    // the vendor check, before the "looking for a device" line.
    bool (*pass_over)(const i2c_smbus_interface* bus) = nullptr;
};

// `probe` gets the bus and its position in the list and returns the adapter
// it built, or null.
DetectedControllers ScanMotherboardSMBuses(std::vector<i2c_smbus_interface*>& buses, const MotherboardSMBusScan& scan,
                                           const std::function<RGBController*(i2c_smbus_interface*, int)>& probe);
