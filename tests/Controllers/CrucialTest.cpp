/*
 * Checks how Crucial memory modules are found, moved to addresses of their own and driven, all on
 * simulated SMBus buses. The detection tests fill several buses, run one pass over them and then
 * sort the built controllers by bus. The probe test calls the address check directly and compares
 * its result and log line. The remaining tests use one module at 0x39 and compare register traffic
 * written as text: = marks a single byte, < a block and ! a failed write. Device updates may still
 * be running when a call returns, so the tests wait for idle before they read or clear the bus
 * log.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "SimulatedENEChip.h"
#include "SimulatedSMBus.h"
#include "ZoneRows.h"

#include "Controllers/Common/I2CHelpers.h"

#include "Controllers/CrucialController/CrucialController.h"
#include "Controllers/CrucialController/CrucialControllerDetect.h"
#include "Controllers/CrucialController/RGBController_Crucial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// The closing zero byte is part of the match: the probe case that ends in 58 instead is turned
// down.
const char* const MICRON = "4d 69 63 72 6f 6e 00";

// A Ballistix module: the register pattern and "Micron" at 0x1025.
void MakeCrucialChip(IndirectChip& chip, uint16_t maker_at = 0x1025, const std::string& maker = MICRON)
{
    // Makes registers 0xA0 to 0xAF read 0x00 to 0x0F. The probe expects this ramp, so 0xA5 has to
    // read 0x05.
    chip.SetCommandRamp(0xA0, 16, 0x00);
    SetRegisters(chip, maker_at, maker);
}

// Keeps just the single-byte writes sent through the startup address 0x27, in their order. An
// empty result means that no module there was told to move.
std::vector<std::string> RemapWrites(SimulatedSMBus& bus)
{
    std::vector<std::string> out;
    for(const std::string& token : ENERegisterTraffic(bus.Log(), 0x27))
    {
        if(token.find('=') != std::string::npos)
        {
            out.push_back(token);
        }
    }
    return out;
}

class CrucialDetectionTest : public I2CFamilyDetectionTest<&DetectCrucialControllers>
{
protected:
    // Records the pauses that the detection pass asks for, so that the remap test can count them.
    FakeClock clock;
};
}

TEST_F(CrucialDetectionTest, RegisteredBusWide)
{
    const I2CBusWideRegistration rows[] = {{"Crucial Ballistix"}};
    ASSERT_NO_FATAL_FAILURE(ExpectI2CBusWideRegistrations(bus_wide_records, rows));
}

TEST_F(CrucialDetectionTest, OnlyTheListedChipsetsAreSearched)
{
    struct Chipset
    {
        uint16_t vendor, device;
        bool     searched;
    };
    // Vendor and device count as a pair. The refused rows include a neighbouring device ID and
    // listed device IDs under the other vendor, so a check of one half alone would fail here.
    const Chipset chipsets[] = {
        {0x1022, 0x790B, true},  {0x8086, 0x3A30, true},  {0x8086, 0xA123, true},  {0x8086, 0x2085, true},
        {0x8086, 0xA2A3, true},  {0x8086, 0xA323, true},  {0x8086, 0x06A3, true},  {0x8086, 0xA3A3, true},
        {0x8086, 0x43A3, true},  {0x8086, 0x7AA3, true},  {0x8086, 0x7A23, true},  {0x8086, 0x7F23, true},
        {0x1022, 0x790C, false}, {0x8086, 0x790B, false}, {0x1022, 0x7A23, false}, {0x10DE, 0x0AA2, false},
    };
    std::vector<SimulatedSMBus*> chipset_buses;
    for(const Chipset& c : chipsets)
    {
        SimulatedSMBus& bus = AddBus();
        bus.pci_vendor      = c.vendor;
        bus.pci_device      = c.device;
        // Every bus gets a module that would pass the probe, which leaves the chipset IDs as the
        // one reason for a bus to stay without a controller.
        MakeCrucialChip(bus.Add<IndirectChip>(0x39));
        chipset_buses.push_back(&bus);
    }
    RunPass();
    const std::vector<std::string> built = ControllerLocations();
    for(size_t i = 0; i < std::size(chipsets); i++)
    {
        SCOPED_TRACE(testing::Message() << std::hex << chipsets[i].vendor << ":" << chipsets[i].device);
        EXPECT_EQ(LocationsOnBus(built, *chipset_buses[i]).size(), chipsets[i].searched ? 1u : 0u);
    }
}

TEST_F(CrucialDetectionTest, ModulesMoveOffTheStartupAddress)
{
    struct Case
    {
        const char*              what;
        int                      modules;
        std::vector<uint8_t>     taken;
        std::vector<std::string> remap;
        std::vector<uint8_t>     built;
        std::vector<uint8_t>     left_at_start;
    };
    // A move takes three writes: the slot to 82ee, the new address shifted left by one to 82ef,
    // and f0 to 82f0. For slot 0 going to 0x39 the middle value is 0x39 * 2 = 0x72. When 0x39 is
    // taken, the same slot gets 0x3A and thus 74.
    const Case cases[] = {
        {"two modules go to 0x39 and 0x3A", 2, {}, {"82ee=00", "82ef=72", "82f0=f0", "82ee=01", "82ef=74", "82f0=f0"},
         {0x39, 0x3A}, {}},
        {"a taken address is passed over", 1, {0x39}, {"82ee=00", "82ef=74", "82f0=f0"}, {0x3A}, {}},
        {"four remaps at most; 0x27 itself is never a module address", 5, {},
         {"82ee=00", "82ef=72", "82f0=f0", "82ee=01", "82ef=74", "82f0=f0", "82ee=02", "82ef=76", "82f0=f0", "82ee=03",
          "82ef=78", "82f0=f0"},
         {0x39, 0x3A, 0x3B, 0x3C}, {4}},
        {"no free address: nothing is written", 1, {0x39, 0x3A, 0x3B, 0x3C, 0x20, 0x21, 0x22, 0x23}, {}, {}, {0}},
    };
    std::vector<SimulatedSMBus*>    case_buses;
    std::vector<IndirectChipGroup*> groups;
    for(const Case& c : cases)
    {
        SimulatedSMBus& bus = AddBus();
        bus.pci_vendor      = 0x8086;
        bus.pci_device      = 0x7A23;
        // All modules of a case share address 0x27 at first and are told apart by their slot
        // number, which the first write of a move selects.
        auto& group         = bus.Add<IndirectChipGroup>(0x27, CRUCIAL_MODULE_GROUP);
        for(int slot = 0; slot < c.modules; slot++)
        {
            MakeCrucialChip(group.AddModule(static_cast<uint8_t>(slot)));
        }
        // These addresses answer, so no module may be moved there, yet they must not lead to a
        // controller either. That is why 0x39 is absent from the built list of the second case.
        for(uint8_t address : c.taken)
        {
            // Something that answers but is no Ballistix module.
            bus.Add<RegisterFileChip>(address);
        }
        case_buses.push_back(&bus);
        groups.push_back(&group);
    }
    // One pass covers the buses of all cases, so results are split by bus afterwards and the two
    // pointer lists must keep the order of the table.
    RunPass();
    std::vector<std::string> built = ControllerLocations();
    for(size_t i = 0; i < std::size(cases); i++)
    {
        const Case&     c   = cases[i];
        SimulatedSMBus& bus = *case_buses[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RemapWrites(bus), c.remap);
        std::vector<std::string> expected;
        for(uint8_t address : c.built)
        {
            expected.push_back(I2CLocation(&bus, address));
        }
        EXPECT_EQ(LocationsOnBus(built, bus), expected);
        // With five modules and four moves, slot 4 stays behind at 0x27 and gets no controller.
        EXPECT_EQ(groups[i]->SlotsAtStart(), c.left_at_start);
    }
    // One 1 ms pause per remap turn (2 + 1 + 4 + 4) and per tested address (8 per bus).
    std::vector<Clock::duration> sleeps = clock.Sleeps();
    // That makes 11 + 32 = 43 pauses. The last bus counts four turns although nothing is written
    // there, so a turn without a free address still pauses.
    EXPECT_EQ(sleeps, std::vector<Clock::duration>(11 + 4 * 8, 1ms));
}

TEST(CrucialTest, Probe)
{
    struct Case
    {
        const char*                          what;
        std::function<void(SimulatedSMBus&)> setup;
        bool                                 found;
        const char*                          line;
        unsigned                             level;
    };
    // The maker name is accepted at 0x1025 or at 0x1030. A wrong ramp value and a wrong name both
    // end in refusal but leave different log lines, which shows the step that failed.
    const Case cases[] = {
        {"the pattern and \"Micron\" at 0x1025",
         [](SimulatedSMBus& bus) { MakeCrucialChip(bus.Add<IndirectChip>(0x39)); }, true,
         "[Crucial DRAM] Device 39 is a Micron device, continuing", LL_DEBUG},
        {"\"Micron\" at 0x1030 only", [](SimulatedSMBus& bus) { MakeCrucialChip(bus.Add<IndirectChip>(0x39), 0x1030); },
         true, "[Crucial DRAM] Device 39 is a Micron device, continuing", LL_DEBUG},
        {"\"Micron\" followed by another character",
         [](SimulatedSMBus& bus) { MakeCrucialChip(bus.Add<IndirectChip>(0x39), 0x1025, "4d 69 63 72 6f 6e 58"); },
         false, "[Crucial DRAM] Device 39 is not a Micron device, skipping", LL_DEBUG},
        {"register 0xA5 reading 0x06", [](SimulatedSMBus& bus) {
             auto& chip = bus.Add<IndirectChip>(0x39);
             MakeCrucialChip(chip);
             // Changes one value of the finished ramp, so this step must come after
             // MakeCrucialChip.
             chip.commands[0xA5] = 0x06;
         },
         false, "[Crucial DRAM] Detection failed testing register A5.  Expected 05, got 06.", LL_VERBOSE},
        {"nothing at the address", [](SimulatedSMBus&) {}, false, nullptr, LL_DEBUG},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SimulatedSMBus bus;
        c.setup(bus);
        LogRecorder log;
        EXPECT_EQ(TestForCrucialController(&bus, 0x39), c.found);
        if(c.line)
        {
            EXPECT_TRUE(log.Has(c.level, c.line));
        }
        else
        {
            // With no answer the probe gives up after a single bus access and doesn't go on to
            // read registers.
            EXPECT_EQ(bus.Log().size(), 1u);
        }
    }
}

namespace
{
constexpr uint8_t MODULE = 0x39;

// A module at 0x39 with its version text, and its adapter.
struct Module
{
    SimulatedSMBus                         bus;
    IndirectChip*                          chip = nullptr;
    std::unique_ptr<RGBController_Crucial> dev;

    Module()
    {
        // The bus name is part of the location text that the identity test expects.
        std::snprintf(bus.device_name, sizeof(bus.device_name), "SMBus 0");
        chip = &bus.Add<IndirectChip>(MODULE);
        MakeCrucialChip(*chip);
        // The version ends at the zero byte; the two ff bytes behind it must not show up in the
        // text.
        SetRegisters(*chip, 0x1000, "42 61 6c 6c 69 73 74 69 78 20 31 2e 30 00 ff ff");   // "Ballistix 1.0"
        dev = std::make_unique<RGBController_Crucial>(new CrucialController(&bus, MODULE));
        // Drops what building the device put on the bus, so each case sees its own traffic alone.
        bus.ClearLog();
    }

    std::vector<std::string> Traffic()
    {
        // A timeout is reported as a failure, but the traffic is still returned, so the comparison
        // can show how far the update got.
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return ENERegisterTraffic(bus.Log(), MODULE);
    }

    // Doesn't wait for the change to reach the bus. Callers that clear the log afterwards must
    // wait for idle first, or late writes would land in the cleared log.
    void Select(const std::string& name)
    {
        dev->SetActiveMode(ModeIndexOrFail(*dev, name));
    }
};

// The effect colour of LED `led`: select mask, three zeros, red, green, blue, action 1.
std::vector<std::string> EffectLED(int led, const char* red, const char* green, const char* blue)
{
    char mask[16];
    std::snprintf(mask, sizeof(mask), "82e9=%02x", 1u << led);
    return {mask, "82ea=00", "82eb=00", "82ec=00", std::string("82ed=") + red, std::string("82ee=") + green,
            std::string("82ef=") + blue, "82f0=01"};
}

// LED 0 at 11 22 33, the others black.
std::vector<std::string> EffectColours()
{
    std::vector<std::string> out = EffectLED(0, "11", "22", "33");
    for(int led = 1; led < 8; led++)
    {
        std::vector<std::string> black = EffectLED(led, "00", "00", "00");
        out.insert(out.end(), black.begin(), black.end());
    }
    return out;
}

// The first write carries the mode byte, such as 6f for Breathing; the three that follow are the
// same for every mode tested.
std::vector<std::string> ModeChange(const char* mode)
{
    return {std::string("820f=") + mode, "82ee=00", "82ef=10", "82f0=84"};
}

// Takes the first list by value, so the caller's list stays as it was and calls can be nested to
// join several parts.
std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

void FirstLEDColour(RGBController& dev)
{
    dev.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
    dev.UpdateLEDs();
}
}

TEST(CrucialTest, IdentityAndZone)
{
    Module         m;
    RGBController& dev = *m.dev;
    EXPECT_EQ(dev.GetName(), "Crucial DRAM");
    EXPECT_EQ(dev.GetVendor(), "Crucial");
    EXPECT_EQ(dev.GetDescription(), "Crucial DRAM Device");
    EXPECT_EQ(dev.GetVersion(), "Ballistix 1.0");
    EXPECT_EQ(dev.GetLocation(), "I2C: SMBus 0, address 0x39");
    EXPECT_EQ(dev.GetDeviceType(), DEVICE_TYPE_DRAM);
    // Every mode: per-LED colour, nothing else.
    std::vector<ModeRow> modes;
    // The effect values fit one byte and go out as they are, 0x6F as 6f. Direct's 0xFFFF doesn't
    // fit, and selecting Direct sends Static's cf in its place.
    const std::pair<const char*, int> values[] = {
        {"Direct", 0xFFFF},   {"Shift", 0x1F},      {"Gradient Shift", 0x2F},
        {"Fill", 0x3F},       {"Stack", 0x4F},      {"Double Stack", 0x5F},
        {"Breathing", 0x6F},  {"Motion Point", 0x7F}, {"Inside Out", 0x8F},
        {"Color Step", 0x9F}, {"Water Wave (Color Blending)", 0xAF}, {"Flashing", 0xBF},
        {"Static", 0xCF},
    };
    for(const auto& [name, value] : values)
    {
        modes.push_back({name, value, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0});
    }
    ExpectModeRows(dev.modes, modes);
    ExpectModeBrightness(dev.modes, std::vector<BrightnessRow>(modes.size(), BrightnessRow{0, 0, 0}));
    EXPECT_EQ(dev.modes[dev.GetActiveMode()].name, "Direct");
    const ZoneRow zones[] = {{"DRAM", ZONE_TYPE_LINEAR, 8, 8, 8, 0}};
    ExpectZoneRows(dev.zones, zones);
    std::vector<std::pair<std::string, uint32_t>> leds;
    for(int i = 0; i < 8; i++)
    {
        // These names count from 0, so the eighth LED is number 7.
        leds.emplace_back("DRAM LED " + std::to_string(i), 0);
    }
    EXPECT_EQ(LEDNamesAndValues(dev.leds), leds);
}

TEST(CrucialTest, Traffic)
{
    // Red starts at 8300, green at 8340 and blue at 8380, each with one byte per LED. The colour
    // 11 22 33 on LED 0 therefore puts one byte at the head of each block.
    const std::vector<std::string> direct = {"8300<11 00 00 00 00 00 00 00", "8340<22 00 00 00 00 00 00 00",
                                             "8380<33 00 00 00 00 00 00 00"};
    struct Case
    {
        const char*                  what;
        std::function<void(Module&)> act;
        std::vector<std::string>     traffic;
    };
    const Case cases[] = {
        {"Direct colours: one block per channel", [](Module& m) { FirstLEDColour(*m.dev); }, direct},
        {"Direct colours of eight LEDs, each its own", [](Module& m) {
             // With 24 different values, a swapped channel or a shifted LED would show. LED 1 is
             // 04 05 06, so 04, 05 and 06 stand second in the three blocks.
             SetDistinctColors(*m.dev);
             m.dev->UpdateLEDs();
         },
         {"8300<01 04 07 0a 0d 10 13 16", "8340<02 05 08 0b 0e 11 14 17", "8380<03 06 09 0c 0f 12 15 18"}},
        {"effect colours of eight LEDs, each its own", [](Module& m) {
             m.Select("Breathing");
             EXPECT_TRUE(WaitForDeviceIdle(*m.dev));
             m.bus.ClearLog();
             SetDistinctColors(*m.dev);
             m.dev->UpdateLEDs();
         },
         Then(Then(Then(EffectLED(0, "01", "02", "03"), EffectLED(1, "04", "05", "06")),
                   Then(EffectLED(2, "07", "08", "09"), EffectLED(3, "0a", "0b", "0c"))),
              Then(Then(EffectLED(4, "0d", "0e", "0f"), EffectLED(5, "10", "11", "12")),
                   Then(EffectLED(6, "13", "14", "15"), EffectLED(7, "16", "17", "18"))))},
        {"a failed block goes out byte by byte from the selected register", [](Module& m) {
             // Just the next block write fails, which is red's. Its eight bytes follow singly from
             // 8300 to 8307, and green and blue go out as blocks again.
             m.bus.FailNext(SimOp::BlockData);
             FirstLEDColour(*m.dev);
         },
         Then({"8300<11 00 00 00 00 00 00 00 !", "8300=11", "8301=00", "8302=00", "8303=00", "8304=00", "8305=00",
               "8306=00", "8307=00"},
              {direct[1], direct[2]})},
        {"selecting Direct sends Static, then the effect colours", [](Module& m) {
             m.dev->SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
             m.Select("Breathing");
             EXPECT_TRUE(WaitForDeviceIdle(*m.dev));
             m.bus.ClearLog();
             m.Select("Direct");
             // Lets the mode change finish before the colours are requested, which fixes the order
             // of the two parts in the log.
             EXPECT_TRUE(WaitForDeviceIdle(*m.dev));
             m.dev->UpdateLEDs();
         },
         Then(Then(ModeChange("cf"), EffectColours()), direct)},
        {"an effect takes the colours first, then its mode", [](Module& m) {
             // SetColor stores the colour without sending it. It reaches the bus through the mode
             // change, which is why the effect colours appear once.
             m.dev->SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
             m.Select("Breathing");
         },
         Then(EffectColours(), ModeChange("6f"))},
        {"colours during an effect are effect colours", [](Module& m) {
             m.Select("Breathing");
             EXPECT_TRUE(WaitForDeviceIdle(*m.dev));
             m.bus.ClearLog();
             FirstLEDColour(*m.dev);
         },
         EffectColours()},
        {"colours during Static are followed by mode 0xCF", [](Module& m) {
             m.Select("Static");
             EXPECT_TRUE(WaitForDeviceIdle(*m.dev));
             m.bus.ClearLog();
             FirstLEDColour(*m.dev);
         },
         Then(EffectColours(), ModeChange("cf"))},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new module per case keeps colours and the active mode from leaking into the next one.
        Module m;
        c.act(m);
        EXPECT_EQ(m.Traffic(), c.traffic);
    }
}
