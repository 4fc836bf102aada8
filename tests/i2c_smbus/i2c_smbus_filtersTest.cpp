/*
 * A table of bus identities is run through the filters that decide which detectors may use a bus.
 * Each row is copied into a fresh simulated bus, and the answers are compared with the row's
 * flags. PCI ids settle the chipset and motherboard tests, while the graphics filter also looks at
 * the port number and, for vendor 0x1002, the device name.
 */
#include "i2c_smbus_filters.h"

#include "SimulatedSMBus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace
{
struct BusCase
{
    const char* what;
    int         vendor;
    int         device;
    int         subsystem_vendor;
    int         port_id;
    const char* name;
    bool        chipset;
    bool        motherboard;
    // Expected answer for subsystem vendor 0x1043; the bus must also pass as a motherboard bus.
    bool        asus_board;
    bool        gpu;
};

// Neighbouring rows differ in the detail that decides: FFFF:FFFF passes as a motherboard bus but
// FFFF:0001 does not, and NVIDIA port 1 passes the graphics filter but port 2 fails.
const BusCase BUS_CASES[] = {
    {"AMD chipset", 0x1022, 0x790B, 0x1043, 0, "PIIX4", true, true, true, true},
    {"Intel chipset, other maker", 0x8086, 0x7A23, 0x1458, 0, "I801", true, true, false, true},
    {"Intel, not a listed SMBus", 0x8086, 0x1234, 0x1043, 0, "I801", false, false, false, true},
    {"vendor 0", 0x0000, 0x1234, 0x1043, 0, "", false, true, true, true},
    {"FFFF:FFFF", 0xFFFF, 0xFFFF, 0x1043, 0, "", false, true, true, true},
    {"FFFF with a device", 0xFFFF, 0x0001, 0x1043, 0, "", false, false, false, true},
    {"NVIDIA port 1", 0x10DE, 0x2484, 0x1043, 1, "NVIDIA i2c", false, false, false, true},
    {"NVIDIA port 2", 0x10DE, 0x2484, 0x1043, 2, "NVIDIA i2c", false, false, false, false},
    {"AMD ADL", 0x1002, 0x73BF, 0x1DA2, 0, "AMD ADL 7", false, false, false, true},
    {"AMDGPU DM OEM", 0x1002, 0x73BF, 0x1DA2, 0, "AMDGPU DM i2c OEM bus", false, false, false, true},
    {"AMDGPU bit OEM 0x97", 0x1002, 0x73BF, 0x1DA2, 0, "AMDGPU i2c bit bus OEM 0x97 x", false, false, false, true},
    {"AMDGPU DDC line", 0x1002, 0x73BF, 0x1DA2, 0, "AMDGPU DM i2c hw bus 0", false, false, false, false},
    {"AMD prefix cut short", 0x1002, 0x73BF, 0x1DA2, 0, "AMD AD", false, false, false, false},
};
}

TEST(SMBusFilters, BusTestsFollowTheIds)
{
    for(const BusCase& c : BUS_CASES)
    {
        SCOPED_TRACE(c.what);
        SimulatedSMBus bus;
        bus.pci_vendor           = c.vendor;
        bus.pci_device           = c.device;
        bus.pci_subsystem_vendor = c.subsystem_vendor;
        bus.port_id              = c.port_id;
        std::snprintf(bus.device_name, sizeof(bus.device_name), "%s", c.name);
        EXPECT_EQ(IsChipsetSMBus(&bus), c.chipset);
        EXPECT_EQ(IsMotherboardSMBus(&bus), c.motherboard);
        EXPECT_EQ(IsMotherboardSMBusOf(&bus, 0x1043), c.asus_board);
        EXPECT_EQ(PassesGPUBusFilter(&bus), c.gpu);
        // No column is needed: among vendor 0x1002 buses, the non-OEM ones are those the graphics
        // filter rejects.
        EXPECT_EQ(IsAmdNonOemBus(&bus), c.vendor == 0x1002 && !c.gpu);
    }
}

TEST(SMBusFilters, UnterminatedDeviceNameIsReadWithinItsArray)
{
    SimulatedSMBus bus;
    bus.pci_vendor = 0x1002;
    // No terminator is left, so the prefix comparison has to stop at the array's end by itself.
    std::memset(bus.device_name, 'A', sizeof(bus.device_name));
    EXPECT_FALSE(IsAmdOemBus(&bus));
}
