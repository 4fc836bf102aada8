#pragma once

#include <cstdint>

class i2c_smbus_interface;

// PCI vendors the bus tests look at.
constexpr int PCI_VENDOR_AMD_GPU   = 0x1002;
constexpr int PCI_VENDOR_NVIDIA    = 0x10DE;
constexpr int PCI_VENDOR_INTEL_GPU = 0x8086;

// PCI subsystem vendors of board and card makers.
constexpr int PCI_SUBSYSTEM_VENDOR_GIGABYTE   = 0x1458;
constexpr int PCI_SUBSYSTEM_VENDOR_EVGA       = 0x3842;
constexpr int PCI_SUBSYSTEM_VENDOR_ASUS       = 0x1043;
constexpr int PCI_SUBSYSTEM_VENDOR_ASROCK     = 0x1849;
constexpr int PCI_SUBSYSTEM_VENDOR_MSI        = 0x1462;
constexpr int PCI_SUBSYSTEM_VENDOR_PALIT      = 0x1569;
constexpr int PCI_SUBSYSTEM_VENDOR_GAINWARD   = 0x10B0;
constexpr int PCI_SUBSYSTEM_VENDOR_PNY        = 0x196E;
constexpr int PCI_SUBSYSTEM_VENDOR_POWERCOLOR = 0x148C;

// A chipset SMBus controller with memory module slots behind it.
bool IsChipsetSMBus(const i2c_smbus_interface* bus);

// A bus a motherboard's lighting chip may sit on: PCI vendor 0, vendor and
// device both 0xFFFF, or a chipset SMBus.
bool IsMotherboardSMBus(const i2c_smbus_interface* bus);

// A motherboard bus whose PCI subsystem vendor is the board maker's.
bool IsMotherboardSMBusOf(const i2c_smbus_interface* bus, int subsystem_vendor);

// Graphics-card bus tests: an NVIDIA bus carries the card's lighting on port 1;
// an AMD bus only on the display engine's OEM lines.
bool IsNvidiaPortOneBus(const i2c_smbus_interface* bus);
bool IsAmdOemBus(const i2c_smbus_interface* bus);
// The name test of IsAmdOemBus alone, whatever the vendor.
bool HasAmdOemBusName(const i2c_smbus_interface* bus);
// An AMD bus that is not one of the OEM lines: a card's lighting is not there.
bool IsAmdNonOemBus(const i2c_smbus_interface* bus);

// The common graphics-card filter: an NVIDIA bus on port 1 or an AMD OEM bus;
// buses of other vendors pass.
bool PassesGPUBusFilter(const i2c_smbus_interface* bus);
