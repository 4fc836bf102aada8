#pragma once

// The bus walk of a bus-wide motherboard detector: every motherboard SMBus
// in list order, the maker's subsystem vendor checked with the usual Debug
// lines, and `probe` run on each bus that passes.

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
};

// `probe` gets the bus and its position in the list and returns the adapter
// it built, or null.
DetectedControllers ScanMotherboardSMBuses(std::vector<i2c_smbus_interface*>& buses, const MotherboardSMBusScan& scan,
                                           const std::function<RGBController*(i2c_smbus_interface*, int)>& probe);
