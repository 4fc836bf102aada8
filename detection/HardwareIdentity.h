#pragma once

#include <cstdint>
#include <string>

// Identities of the hardware the computer offers, whether or not a lighting
// device was found on it; listed locally or fetched from a local server.

struct HIDDeviceEntry
{
    uint16_t    vendor_id        = 0;
    uint16_t    product_id       = 0;
    uint16_t    release_number   = 0;
    uint16_t    usage_page       = 0;
    uint16_t    usage            = 0;
    int32_t     interface_number = -1;
    std::string serial_number;
    std::string manufacturer;
    std::string product;
    std::string path;
};

struct USBDeviceEntry
{
    uint16_t    vendor_id  = 0;
    uint16_t    product_id = 0;
    std::string serial_number;
    std::string manufacturer;
    std::string product;
};

// A byte copy of a bus's name and identity fields, sent unchanged over the network.
struct I2CBusEntry
{
    char    device_name[512] = {};
    int32_t port_id              = -1;
    int32_t pci_device           = -1;
    int32_t pci_vendor           = -1;
    int32_t pci_subsystem_device = -1;
    int32_t pci_subsystem_vendor = -1;
    int32_t bus_id               = -1;
};
static_assert(sizeof(I2CBusEntry) == 536, "I2CBusEntry is a fixed 536-byte record");
