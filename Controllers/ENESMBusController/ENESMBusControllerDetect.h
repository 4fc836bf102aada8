#pragma once

#include "DetectionManager.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class i2c_smbus_interface;

// True when an ENE chip answers at the address: present, the signature in
// commands 0xA0-0xAF, and not a Micron part.
bool TestForENESMBusController(i2c_smbus_interface* bus, uint8_t address);

DetectedControllers DetectENESMBusDRAMControllers(std::vector<i2c_smbus_interface*>& buses);
DetectedControllers DetectENESMBusMotherboardControllers(std::vector<i2c_smbus_interface*>& buses);
DetectedControllers DetectENESMBusGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name);

// One registered graphics card (subsystem vendor ASUS, chip at 0x67).
struct ENEGPURow
{
    const char* name;
    uint16_t    pci_vendor;
    uint16_t    pci_device;
    uint16_t    pci_subsystem_device;
};

// ASUS boards and cards (PCI_SUBSYSTEM_VENDOR_ASUS): the graphics cards'
// subsystem vendor, and the board vendor the motherboard probe accepts.
constexpr uint8_t ENE_GPU_ADDRESS = 0x67;

extern const ENEGPURow   ENE_GPU_ROWS[];
extern const size_t      ENE_GPU_ROW_COUNT;
extern const char* const ENE_GPU_NAMES_WITHOUT_IDS[];
extern const size_t      ENE_GPU_NAMES_WITHOUT_IDS_COUNT;
