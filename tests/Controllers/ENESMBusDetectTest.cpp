/*
 * Runs the ENE SMBus detectors for memory modules, motherboards and graphics cards against
 * simulated buses, then checks which controllers come out and how the buses were used. A test puts
 * chips on a bus with chosen PCI ids, calls RunPass, and reads back controller names and
 * locations, bus traffic and log lines. Buses and chips must be in place before RunPass, because
 * detection happens inside it. The fixture's clock and log recorder last for a whole test, so a
 * test that runs several passes has to tell their log lines apart itself.
 */
#include "FakeClock.h"
#include "FakeSysfs.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"
#include "SMBusTraffic.h"
#include "SimulatedENEChip.h"

#include "Controllers/ENESMBusController/ENESMBusControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace
{
using Traffic = std::vector<std::string>;

// Names are compared character for character with the registered rows and with the built
// controllers, so the trailing space in the RTX 3080 V2 row matters. Row order matters too: the
// graphics card test expects controllers in this order.
const I2CPCIRegistration GPU_ROWS[] = {
    {"ASUS ROG STRIX GeForce RTX 3050 Gaming", 0x10DE, 0x2507, 0x1043, 0x8872, 0x67},
    {"ASUS TUF GeForce RTX 3080 V2 Gaming OC ", 0x10DE, 0x2216, 0x1043, 0x8822, 0x67},
    {"ASUS ROG STRIX GeForce RTX 4090 Gaming OC", 0x10DE, 0x2684, 0x1043, 0x8932, 0x67},
    {"ASUS TUF GeForce RTX 5090 Gaming OC", 0x10DE, 0x2B85, 0x1043, 0x89EE, 0x67},
    {"ASUS ROG STRIX LC Radeon RX 6800 XT Gaming OC", 0x1002, 0x73BF, 0x1043, 0x04F0, 0x67},
    {"ASUS TUF Radeon RX 9070 XT Gaming OC", 0x1002, 0x7550, 0x1043, 0x0613, 0x67},
};

void MemoryModule(IndirectChip& chip)
{
    // Eight LEDs in all, on a single channel of type 5 that holds all eight.
    MakeENEChip(chip, "DIMM_LED-0103", ENEConfig(8, {{5, 8}}));
}

bool Touched(SimulatedSMBus& bus, uint8_t address)
{
    // A probe that gets no answer counts as well: the bus filter test puts no chips on its buses
    // and still expects true for the probed addresses.
    return !LinesTo(bus.Log(), address).empty();
}

class ENEDetectionTest
    : public I2CFamilyDetectionTest<&DetectENESMBusDRAMControllers, &DetectENESMBusMotherboardControllers,
                                    &DetectENESMBusGPUControllers>
{
protected:
    size_t ProbePauses()
    {
        std::vector<Clock::duration> sleeps = clock.Sleeps();
        // Only sleeps of exactly 1 ms are counted; waits of another length don't disturb the
        // result.
        return static_cast<size_t>(std::count(sleeps.begin(), sleeps.end(), std::chrono::milliseconds(1)));
    }

    FakeClock   clock;
    LogRecorder log;
};
}

TEST_F(ENEDetectionTest, RegistersBusWideDetectorsAndGPURows)
{
    const I2CBusWideRegistration rows[] = {{"ENE SMBus DRAM"}, {"ASUS Aura SMBus Motherboard"}};
    // A fatal failure inside a helper only leaves that helper, so the wrapper is what stops the
    // test here.
    ASSERT_NO_FATAL_FAILURE(ExpectI2CBusWideRegistrations(bus_wide_records, rows));
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, GPU_ROWS));

    // The registered rows and those kept by name make up the whole card list.
    std::vector<std::string> all;
    for(size_t i = 0; i < ENE_GPU_ROW_COUNT; i++)
    {
        all.push_back(ENE_GPU_ROWS[i].name);
    }
    all.insert(all.end(), ENE_GPU_NAMES_WITHOUT_IDS, ENE_GPU_NAMES_WITHOUT_IDS + ENE_GPU_NAMES_WITHOUT_IDS_COUNT);
    // Several cards share a name: 174 entries with 141 distinct names means 33 entries repeat an
    // earlier one. The Radeon count of 25 is taken over entries, repeats included.
    EXPECT_EQ(all.size(), 174u);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 141u);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& n) { return n.find("Radeon") != n.npos; }), 25);
}

TEST_F(ENEDetectionTest, ModulesAtStartAreMovedOneBySlotAndBuilt)
{
    SimulatedSMBus& bus = AddChipsetBus(0x8086, 0xA323, 0x1043);
    // The modules all start behind the shared address 0x77 and can be told apart only by slot
    // until each has its own address.
    IndirectChipGroup& group = bus.Add<IndirectChipGroup>(0x77, ENE_MODULE_GROUP);
    for(uint8_t slot = 0; slot < 4; slot++)
    {
        MemoryModule(group.AddModule(slot));
    }

    RunPass();

    Traffic remap;
    for(const std::string& r : ENERegisterTraffic(bus.Log(), 0x77))
    {
        // A match at position 0 is a prefix test, which keeps just the accesses to registers
        // 0x80F8 and 0x80F9, in the order they were made.
        if(r.rfind("80f8", 0) == 0 || r.rfind("80f9", 0) == 0)
        {
            remap.push_back(r);
        }
    }
    // For each slot the slot number goes out first, then the new address shifted left by one: 0x70
    // becomes e0, 0x71 becomes e2.
    EXPECT_EQ(remap, (Traffic{"80f8=00", "80f9=e0", "80f8=01", "80f9=e2", "80f8=02", "80f9=e4", "80f8=03", "80f9=e6"}));
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>(4, "ENE DRAM")));
    EXPECT_EQ(ControllerLocations(), (std::vector<std::string>{"I2C: Simulated SMBus 0, address 0x70", "I2C: Simulated SMBus 0, address 0x71",
                                                     "I2C: Simulated SMBus 0, address 0x72", "I2C: Simulated SMBus 0, address 0x73"}));
    // Once four modules have moved away nothing answers at 0x77, so the fifth slot ends the remap.
    EXPECT_EQ(log.Count(LL_DEBUG, "[ENE SMBus DRAM] No device detected at 0x77, aborting remap"), 1u) << "slot 4";
    // This bus passes both the memory and the motherboard filter, so the pauses of the two
    // detectors add up to 19.
    EXPECT_EQ(ProbePauses(), 16u + 3u) << "after every memory and motherboard address";
}

TEST_F(ENEDetectionTest, TakenAddressIsPassedOver)
{
    SimulatedSMBus& bus = AddChipsetBus(0x8086, 0xA323, 0x1043);
    // Something other than an ENE chip already answers at 0x70, so slot 0 has to go to the next
    // free address, 0x71.
    bus.Add<RegisterFileChip>(0x70);
    MemoryModule(bus.Add<IndirectChipGroup>(0x77, ENE_MODULE_GROUP).AddModule(0));

    RunPass();

    EXPECT_EQ(log.Texts(LL_DEBUG, "[ENE SMBus DRAM]"),
              (std::vector<std::string>{"[ENE SMBus DRAM] Remapping ENE SMBus RAM modules on 0x77",
                                        "[ENE SMBus DRAM] Testing address 70 to see if there is a device there",
                                        "[ENE SMBus DRAM] Testing address 71 to see if there is a device there",
                                        "[ENE SMBus DRAM] Remapping slot 0 to address 71",
                                        "[ENE SMBus DRAM] No device detected at 0x77, aborting remap"}));
    EXPECT_EQ(ControllerLocations(), (std::vector<std::string>{"I2C: Simulated SMBus 0, address 0x71"}));
    // The occupant of 0x70 is still examined as a possible module; it returns 00 where 01 is
    // expected, so no controller is built for it.
    EXPECT_TRUE(log.Has(LL_VERBOSE, "[ENE SMBus] Detection failed testing register A1.  Expected 01, got 00."));
}

TEST_F(ENEDetectionTest, MicronTextNeedsItsTerminatingZero)
{
    for(uint8_t after_text : {0x00, 0x20})
    {
        SCOPED_TRACE(after_text);
        SimulatedSMBus& bus = AddChipsetBus(0x8086, 0xA323, 0x1043);
        IndirectChip& chip = bus.Add<IndirectChip>(0x70);
        MemoryModule(chip);
        for(size_t i = 0; i < 6; i++)
        {
            // The text fills 0x1030 to 0x1035, which leaves 0x1036 as the byte that decides: 0x00
            // ends the word and the module is skipped, 0x20 makes it a longer text and the module
            // is kept.
            chip.memory[static_cast<uint16_t>(0x1030 + i)] = static_cast<uint8_t>("Micron"[i]);
        }
        chip.memory[0x1036] = after_text;
        // Without this, the skip line logged in the 0x00 round would still be found in the 0x20
        // round.
        log.Clear();

        RunPass();

        EXPECT_EQ(ControllerNames().size(), after_text == 0 ? 0u : 1u);
        EXPECT_EQ(log.Has(LL_DEBUG, "[ENE SMBus] Device 70 is a Micron device, skipping"), after_text == 0);
    }
}

struct BusFilterCase
{
    const char* name;
    int         vendor, device, subsystem_vendor;
    bool        memory, motherboard, refused_line;
};

TEST_F(ENEDetectionTest, EachDetectorKeepsToItsBuses)
{
    // The refusal line is expected only where the chipset is accepted but the subsystem vendor is
    // not, as with 0x1462. Vendor 0 and FFFF are turned down for memory yet probed for a
    // motherboard chip.
    const BusFilterCase CASES[] = {
        {"Intel chipset, ASUS board", 0x8086, 0xA323, 0x1043, true, true, false},
        {"AMD chipset", 0x1022, 0x790B, 0x1043, true, true, false},
        {"vendor 0", 0x0000, 0x1234, 0x0000, false, true, false},
        {"FFFF:FFFF", 0xFFFF, 0xFFFF, 0xFFFF, false, true, false},
        {"another board maker", 0x8086, 0xA323, 0x1462, true, false, true},
        {"unlisted Intel device", 0x8086, 0x1234, 0x1043, false, false, false},
        {"graphics card", 0x10DE, 0x2484, 0x1043, false, false, false},
    };
    std::vector<SimulatedSMBus*> added;
    for(const BusFilterCase& c : CASES)
    {
        SimulatedSMBus& bus = AddChipsetBus(c.vendor, c.device, c.subsystem_vendor);
        added.push_back(&bus);
    }

    RunPass();

    for(size_t i = 0; i < std::size(CASES); i++)
    {
        const BusFilterCase& c = CASES[i];
        SCOPED_TRACE(c.name);
        // One address stands for each detector: 0x77 is where the memory remap begins, 0x40 is
        // among the motherboard addresses.
        EXPECT_EQ(Touched(*added[i], 0x77), c.memory);
        EXPECT_EQ(Touched(*added[i], 0x40), c.motherboard);
        char line[160];
        // All buses take part in one pass, so a case's index is also its bus number: the 0x1462
        // case at index 4 gives "Bus 04".
        std::snprintf(line, sizeof(line), "[ENE (ASUS Aura) SMBus Controller] Bus %02zu is not a motherboard", i);
        EXPECT_EQ(log.Count(LL_DEBUG, line), c.refused_line ? 1u : 0u);
    }
}

TEST_F(ENEDetectionTest, MotherboardChipIsNamedAfterTheBoard)
{
    struct Case
    {
        const char* board;   // nullptr: no DMI text
        const char* version;
        const char* name;
    };
    // The name is "ASUS " followed by the board text, so without that text the trailing space
    // remains.
    const Case CASES[] = {
        {nullptr, "AUMA0-E6K5-0104", "ASUS "},
        {"ROG STRIX B550-F GAMING", "AUMA0-E6K5-0104", "ASUS ROG STRIX B550-F GAMING"},
        {"PRIME X570-P", "unknown chip", "ASUS PRIME X570-P"},
    };
    for(const Case& c : CASES)
    {
        SCOPED_TRACE(c.name);
        FakeSysfs sysfs;
        if(c.board)
        {
            sysfs.SetDmi("board_name", c.board);
        }
        // Vendor 0 is accepted for motherboards but not for memory, so the name checked below can
        // come only from the motherboard detector.
        SimulatedSMBus& bus = AddChipsetBus(0, 0, 0);
        MakeENEChip(bus.Add<IndirectChip>(0x4E), c.version, ENEConfig(3, {{134, 3}}, 0x1B));

        RunPass();

        EXPECT_EQ(ControllerNames(), (std::vector<std::string>{c.name})) << "built even when the version is unknown";
    }
}

TEST_F(ENEDetectionTest, GraphicsCardChipAnswersOnOneOfItsBuses)
{
    AddGPUBusesFor(GPU_ROWS, [](SimulatedSMBus& bus, const I2CPCIRegistration&) {
        MakeENEChip(bus.Add<IndirectChip>(0x67), "AUMA0-E6K5-0104", ENEConfig(4, {{136, 4}}, 0x1B));
    });
    // The first card's monitor line: same ids, nothing at 0x67.
    AddGPUBusesFor(std::span(GPU_ROWS, 1), [](SimulatedSMBus&, const I2CPCIRegistration&) {});

    RunPass();

    std::vector<std::string> expected;
    for(const I2CPCIRegistration& r : GPU_ROWS)
    {
        expected.push_back(r.name);
    }
    EXPECT_EQ(ControllerNames(), expected);
    // The address is logged in decimal, 103 being 0x67. Seven buses are tested and only the empty
    // one fails, which leaves six controllers.
    EXPECT_EQ(log.Count(LL_DEBUG, "[ENE SMBus ASUS GPU] Testing for controller at 103 failed"), 1u);
}
