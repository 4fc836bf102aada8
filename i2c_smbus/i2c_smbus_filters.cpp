#include "i2c_smbus_filters.h"

#include "i2c_smbus.h"

#include <algorithm>
#include <iterator>

namespace
{
struct ChipsetBus
{
    int vendor;
    int device;
};

constexpr ChipsetBus CHIPSET_SMBUSES[] = {
    {0x1022, 0x790B},
    {0x8086, 0x3A30}, {0x8086, 0xA123}, {0x8086, 0x2085}, {0x8086, 0xA2A3}, {0x8086, 0xA323}, {0x8086, 0x06A3},
    {0x8086, 0xA3A3}, {0x8086, 0x43A3}, {0x8086, 0x7AA3}, {0x8086, 0x7A23}, {0x8086, 0x7F23},
};

// Prefixes of the AMD buses that reach a card's lighting, in the order tested.
constexpr const char* AMD_OEM_BUS_PREFIXES[] = {"AMD ADL", "AMDGPU DM i2c OEM bus", "AMDGPU i2c bit bus OEM 0x97"};
}

bool IsChipsetSMBus(const i2c_smbus_interface* bus)
{
    return std::any_of(std::begin(CHIPSET_SMBUSES), std::end(CHIPSET_SMBUSES), [&](const ChipsetBus& c) {
        return bus->pci_vendor == c.vendor && bus->pci_device == c.device;
    });
}

bool IsMotherboardSMBus(const i2c_smbus_interface* bus)
{
    return bus->pci_vendor == 0 || (bus->pci_vendor == 0xFFFF && bus->pci_device == 0xFFFF) || IsChipsetSMBus(bus);
}

bool IsMotherboardSMBusOf(const i2c_smbus_interface* bus, int subsystem_vendor)
{
    return IsMotherboardSMBus(bus) && bus->pci_subsystem_vendor == subsystem_vendor;
}

bool IsNvidiaPortOneBus(const i2c_smbus_interface* bus)
{
    return bus->pci_vendor == PCI_VENDOR_NVIDIA && bus->port_id == 1;
}

bool HasAmdOemBusName(const i2c_smbus_interface* bus)
{
    const std::string name = BusName(bus);
    return std::any_of(std::begin(AMD_OEM_BUS_PREFIXES), std::end(AMD_OEM_BUS_PREFIXES),
                       [&](const char* prefix) { return name.starts_with(prefix); });
}

bool IsAmdOemBus(const i2c_smbus_interface* bus)
{
    return bus->pci_vendor == PCI_VENDOR_AMD_GPU && HasAmdOemBusName(bus);
}

bool IsAmdNonOemBus(const i2c_smbus_interface* bus)
{
    return bus->pci_vendor == PCI_VENDOR_AMD_GPU && !HasAmdOemBusName(bus);
}

bool PassesGPUBusFilter(const i2c_smbus_interface* bus)
{
    if(bus->pci_vendor == PCI_VENDOR_NVIDIA)
    {
        return IsNvidiaPortOneBus(bus);
    }
    if(bus->pci_vendor == PCI_VENDOR_AMD_GPU)
    {
        return IsAmdOemBus(bus);
    }
    return true;
}
