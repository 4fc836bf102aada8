#pragma once

// SMBus counterparts of HIDFamilyDetection.h: a family's static I2C PCI,
// bus-wide and memory-slot registrations copied into a DetectionFixture's own
// manager, checked against a row table, and one simulated bus per row.

#include "DetectionFixture.h"
#include "FamilyDetection.h"
#include "SimulatedSMBus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

typedef DetectedControllers (*I2CPCIDetectFunctionPointer)(i2c_smbus_interface*, uint8_t, const std::string&);
typedef DetectedControllers (*I2CBusWideDetectFunctionPointer)(std::vector<i2c_smbus_interface*>&);
typedef DetectedControllers (*I2CDIMMDetectFunctionPointer)(i2c_smbus_interface*, std::vector<SPDWrapper*>&,
                                                            const std::string&);

typedef ParallelDetectorRecord<I2CDeviceDetectorFunction> I2CBusWideDetectorRecord;

// The lookups read the process-wide manager: call them while no test manager
// lives (a DetectionFixture's manager hides the process-wide one).
inline std::vector<I2CPCIDetectorRecord> RegisteredI2CPCIRecords(std::span<const I2CPCIDetectFunctionPointer> detect)
{
    return RecordsOf<I2CPCIDetectorRecord>({&DetectionManager::Get()->i2c_pci_device_detectors}, detect);
}

inline std::vector<I2CBusWideDetectorRecord>
RegisteredI2CBusWideRecords(std::span<const I2CBusWideDetectFunctionPointer> detect)
{
    DetectionManager* dm    = DetectionManager::Get();
    auto              match = [&](const std::string&, const auto& f) {
        return TargetIn<I2CBusWideDetectFunctionPointer>(f, detect);
    };
    return ParallelRecordsWhere(dm->i2c_device_detector_strings, dm->i2c_device_detectors,
                                dm->i2c_device_detector_enabled, match);
}

inline std::vector<I2CDIMMDetectorRecord> RegisteredI2CDIMMRecords(std::span<const I2CDIMMDetectFunctionPointer> detect)
{
    return RecordsOf<I2CDIMMDetectorRecord>({&DetectionManager::Get()->i2c_dimm_device_detectors}, detect);
}

// One I2C PCI registration a family is expected to make.
struct I2CPCIRegistration
{
    const char* name;
    uint16_t    pci_vendor;
    uint16_t    pci_device;
    uint16_t    pci_subsystem_vendor;
    uint16_t    pci_subsystem_device;
    uint8_t     i2c_address;
    bool        default_enabled = true;
};

// The records are exactly `expected`, in order. Call under
// ASSERT_NO_FATAL_FAILURE: a count that differs stops.
inline void ExpectI2CPCIRegistrations(const std::vector<I2CPCIDetectorRecord>& records,
                                      std::span<const I2CPCIRegistration>      expected)
{
    ASSERT_EQ(records.size(), expected.size());
    for(size_t i = 0; i < expected.size(); i++)
    {
        const I2CPCIRegistration& r = expected[i];
        SCOPED_TRACE(std::string(r.name) + " (row " + std::to_string(i) + ")");
        EXPECT_EQ(records[i].name, r.name);
        EXPECT_EQ(records[i].pci_vendor, r.pci_vendor);
        EXPECT_EQ(records[i].pci_device, r.pci_device);
        EXPECT_EQ(records[i].pci_subsystem_vendor, r.pci_subsystem_vendor);
        EXPECT_EQ(records[i].pci_subsystem_device, r.pci_subsystem_device);
        EXPECT_EQ(records[i].i2c_address, r.i2c_address);
        EXPECT_EQ(records[i].default_enabled, r.default_enabled);
    }
}

// One memory-slot registration a family is expected to make.
struct I2CDIMMRegistration
{
    const char* name;
    uint16_t    jedec_id;
    uint8_t     dimm_type;
    bool        default_enabled = true;
};

// The records are exactly `expected`, in order. Call under
// ASSERT_NO_FATAL_FAILURE: a count that differs stops.
inline void ExpectI2CDIMMRegistrations(const std::vector<I2CDIMMDetectorRecord>& records,
                                       std::span<const I2CDIMMRegistration>      expected)
{
    ASSERT_EQ(records.size(), expected.size());
    for(size_t i = 0; i < expected.size(); i++)
    {
        const I2CDIMMRegistration& r = expected[i];
        SCOPED_TRACE(std::string(r.name) + " (row " + std::to_string(i) + ")");
        EXPECT_EQ(records[i].name, r.name);
        EXPECT_EQ(records[i].jedec_id, r.jedec_id);
        EXPECT_EQ(records[i].dimm_type, r.dimm_type);
        EXPECT_EQ(records[i].default_enabled, r.default_enabled);
    }
}

// One expected bus-wide detector registration.
struct I2CBusWideRegistration
{
    const char* name;
    bool        default_enabled = true;
};

// The records are exactly `expected`, in order. Call under
// ASSERT_NO_FATAL_FAILURE: a count that differs stops.
inline void ExpectI2CBusWideRegistrations(const std::vector<I2CBusWideDetectorRecord>& records,
                                          std::span<const I2CBusWideRegistration>      expected)
{
    ASSERT_EQ(records.size(), expected.size());
    for(size_t i = 0; i < expected.size(); i++)
    {
        SCOPED_TRACE(std::string(expected[i].name) + " (row " + std::to_string(i) + ")");
        EXPECT_EQ(records[i].name, expected[i].name);
        EXPECT_EQ(records[i].default_enabled, expected[i].default_enabled);
    }
}

// The simulated bus of one graphics card: the card's four ids, port id 1 and
// a device name ("NVIDIA i2c bus" unless given).
inline void SetGPUBusIds(SimulatedSMBus& bus, const I2CPCIRegistration& row, const char* name = "NVIDIA i2c bus")
{
    bus.pci_vendor           = row.pci_vendor;
    bus.pci_device           = row.pci_device;
    bus.pci_subsystem_vendor = row.pci_subsystem_vendor;
    bus.pci_subsystem_device = row.pci_subsystem_device;
    bus.port_id              = 1;
    std::snprintf(bus.device_name, sizeof(bus.device_name), "%s", name);
}

// The device locations that name this bus ("<bus name>, address ..."), in
// order: what one bus of a pass over several gave.
inline std::vector<std::string> LocationsOnBus(const std::vector<std::string>& locations, const i2c_smbus_interface& bus)
{
    const std::string        key = BusName(&bus) + ", address ";
    std::vector<std::string> out;
    for(const std::string& location : locations)
    {
        if(location.find(key) != std::string::npos)
        {
            out.push_back(location);
        }
    }
    return out;
}

// A DetectionFixture whose manager holds copies of the registrations (I2C PCI,
// bus-wide and memory-slot) of these detect functions, and the simulated
// buses a test adds before RunPass. The manager owns the buses once the pass
// has registered them; the pointers in `buses` stay valid until the next pass
// (which releases them), so a later pass needs new buses.
template <auto... Detect>
class I2CFamilyDetectionTest : public DetectionFixture
{
protected:
    void SetUp() override
    {
        std::vector<I2CPCIDetectFunctionPointer>     pci;
        std::vector<I2CBusWideDetectFunctionPointer> bus_wide;
        std::vector<I2CDIMMDetectFunctionPointer>    dimm;
        (CollectByKind(Detect, pci, bus_wide, dimm), ...);
        pci_records      = RegisteredI2CPCIRecords(pci);
        bus_wide_records = RegisteredI2CBusWideRecords(bus_wide);
        dimm_records     = RegisteredI2CDIMMRecords(dimm);
        DetectionFixture::SetUp();
        for(const I2CPCIDetectorRecord& r : pci_records)
        {
            dm->RegisterI2CPCIDeviceDetector(r.name, r.function, r.pci_vendor, r.pci_device, r.pci_subsystem_vendor,
                                             r.pci_subsystem_device, r.i2c_address, r.default_enabled);
        }
        for(const I2CBusWideDetectorRecord& r : bus_wide_records)
        {
            dm->RegisterI2CDeviceDetector(r.name, r.function, r.default_enabled);
        }
        for(const I2CDIMMDetectorRecord& r : dimm_records)
        {
            dm->RegisterI2CDIMMDeviceDetector(r.name, r.function, r.jedec_id, r.dimm_type, r.default_enabled);
        }
        dm->RegisterI2CBusDetector([this] {
            for(SimulatedSMBus* bus : pending_buses)
            {
                DetectionManager::Get()->RegisterI2CBus(bus);
            }
            pending_buses.clear();
            return true;
        });
    }

    void TearDown() override
    {
        for(SimulatedSMBus* bus : pending_buses)
        {
            delete bus;
        }
        pending_buses.clear();
        DetectionFixture::TearDown();
    }

    // Hides DetectionFixture::RunPass: a pass after the first frees the buses
    // the earlier one registered, so running one with none added fails.
    void RunPass()
    {
        if(passes > 0 && !buses.empty() && pending_buses.empty())
        {
            ADD_FAILURE() << "RunPass again with no new bus: the earlier pass's buses are freed";
            return;
        }
        ++passes;
        DetectionFixture::RunPass();
    }

    // A new simulated bus that the next pass registers, numbered in order.
    SimulatedSMBus& AddBus(SimulatedSMBusOptions options = {})
    {
        SimulatedSMBus* bus = new SimulatedSMBus(options);
        bus->bus_id         = static_cast<int>(buses.size());
        std::snprintf(bus->device_name, sizeof(bus->device_name), "Simulated SMBus %d", bus->bus_id);
        buses.push_back(bus);
        pending_buses.push_back(bus);
        return *bus;
    }

    // A new chipset bus (an Intel SMBus unless given other ids), where memory
    // modules sit; the subsystem vendor stays unknown (-1) unless given.
    SimulatedSMBus& AddChipsetBus(int vendor = 0x8086, int device = 0x7A23, int subsystem_vendor = -1)
    {
        SimulatedSMBus& bus      = AddBus();
        bus.pci_vendor           = vendor;
        bus.pci_device           = device;
        bus.pci_subsystem_vendor = subsystem_vendor;
        return bus;
    }

    // One graphics-card bus per row (SetGPUBusIds), filled by `populate`.
    std::vector<SimulatedSMBus*> AddGPUBusesFor(std::span<const I2CPCIRegistration>                           rows,
                                                const std::function<void(SimulatedSMBus&, const I2CPCIRegistration&)>& populate)
    {
        std::vector<SimulatedSMBus*> out;
        for(const I2CPCIRegistration& row : rows)
        {
            SimulatedSMBus& bus = AddBus({.quick_command = false});
            SetGPUBusIds(bus, row);
            populate(bus, row);
            out.push_back(&bus);
        }
        return out;
    }

    std::vector<I2CPCIDetectorRecord>     pci_records;
    std::vector<I2CBusWideDetectorRecord> bus_wide_records;
    std::vector<I2CDIMMDetectorRecord>    dimm_records;
    std::vector<SimulatedSMBus*>          buses;

private:
    std::vector<SimulatedSMBus*> pending_buses;
    int                          passes = 0;
};
