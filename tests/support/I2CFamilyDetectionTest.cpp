#include "I2CFamilyDetection.h"

#include <gtest/gtest-spi.h>

#include <mutex>

// The helper against a registration of its own: copied records, one bus per
// row, and the pass calling the detect function on matching buses only.
namespace
{
std::mutex               calls_mutex;
std::vector<std::string> calls;

DetectedControllers DetectHelperProbe(i2c_smbus_interface* bus, uint8_t address, const std::string& name)
{
    std::lock_guard<std::mutex> lock(calls_mutex);
    char line[96];
    std::snprintf(line, sizeof(line), "%s %04X:%04X 0x%02X", name.c_str(), bus->pci_subsystem_vendor,
                  bus->pci_subsystem_device, address);
    calls.push_back(line);
    return {};
}

const I2CPCIRegistration PROBE_ROWS[] = {
    {"Helper Probe Card A", 0x10DE, 0x2484, 0x19DA, 0x1001, 0x49},
    {"Helper Probe Card B", 0x10DE, 0x2484, 0x19DA, 0x1002, 0x4B},
};

I2CPCIDeviceDetectorRegistrar probe_a(PROBE_ROWS[0].name, DetectHelperProbe, 0x10DE, 0x2484, 0x19DA, 0x1001, 0x49, true);
I2CPCIDeviceDetectorRegistrar probe_b(PROBE_ROWS[1].name, DetectHelperProbe, 0x10DE, 0x2484, 0x19DA, 0x1002, 0x4B, true);
}

using I2CFamilyHelperTest = I2CFamilyDetectionTest<DetectHelperProbe>;

TEST_F(I2CFamilyHelperTest, CopiesRowsAndProbesMatchingBusesOnly)
{
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, PROBE_ROWS));
    calls.clear();
    std::vector<SimulatedSMBus*> rows = AddGPUBusesFor(PROBE_ROWS, [](SimulatedSMBus&, const I2CPCIRegistration&) {});
    SimulatedSMBus& other             = AddBus();
    SetGPUBusIds(other, {"none", 0x10DE, 0x2484, 0x19DA, 0x1003, 0x49});

    RunPass();

    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->port_id, 1);
    std::lock_guard<std::mutex> lock(calls_mutex);
    EXPECT_EQ(calls, (std::vector<std::string>{"Helper Probe Card A 19DA:1001 0x49", "Helper Probe Card B 19DA:1002 0x4B"}));
}

// The first pass's buses are freed by the next one: a second pass with no new
// bus is a test fault, reported instead of run.
TEST_F(I2CFamilyHelperTest, SecondPassWithoutNewBusesFails)
{
    AddBus();
    RunPass();
    EXPECT_NONFATAL_FAILURE(RunPass(), "no new bus");
}
