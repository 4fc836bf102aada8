/*
 * Checks detection and the device adapter for RGB Fusion 2 DRAM on a simulated SMBus whose log
 * turns each transfer into a line of text. The detection test puts a register-file chip at 0x67,
 * runs one pass over several buses and compares both the traffic and the devices built. The
 * adapter tests give a controller a bus of its own, drive it through the RGBController interface
 * and compare the blocks sent with exact byte strings. An exclamation mark at the end of a line
 * means that the transfer failed.
 */
#include "AdapterHelpers.h"
#include "AdapterTables.h"
#include "I2CFamilyDetection.h"
#include "ModeRows.h"
#include "SMBusTraffic.h"
#include "SimulatedSMBus.h"

#include "Controllers/GigabyteRGBFusion2DRAMController/GigabyteRGBFusion2DRAMControllerDetect.h"
#include "Controllers/GigabyteRGBFusion2DRAMController/RGBController_RGBFusion2DRAM.h"
#include "Controllers/GigabyteRGBFusion2DRAMController/RGBFusion2DRAMController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint8_t CONTROLLER = 0x67;

// The controller with its identification words at 0xED and 0xEB (low byte first).
RegisterFileChip& Controller(SimulatedSMBus& bus, uint16_t word_ed, uint16_t word_eb)
{
    // The word at 0xED takes up 0xED and 0xEE, the word at 0xEB takes up 0xEB and 0xEC. For 0x3282
    // this puts 0x82 in 0xED and 0x32 in 0xEE, which a word read at 0xED returns as 0x3282.
    RegisterFileChip& chip = bus.Add<RegisterFileChip>(CONTROLLER);
    chip.regs[0xED]        = static_cast<uint8_t>(word_ed & 0xFF);
    chip.regs[0xEE]        = static_cast<uint8_t>(word_ed >> 8);
    chip.regs[0xEB]        = static_cast<uint8_t>(word_eb & 0xFF);
    chip.regs[0xEC]        = static_cast<uint8_t>(word_eb >> 8);
    return chip;
}

using RGBFusion2DRAMDetectionTest = I2CFamilyDetectionTest<&DetectGigabyteRGBFusion2DRAMControllers>;
}

TEST_F(RGBFusion2DRAMDetectionTest, RegisteredBusWide)
{
    const I2CBusWideRegistration rows[] = {{"Gigabyte RGB Fusion 2 DRAM"}};
    ASSERT_NO_FATAL_FAILURE(ExpectI2CBusWideRegistrations(bus_wide_records, rows));
}

TEST_F(RGBFusion2DRAMDetectionTest, ChipsetBusAndIdentificationWords)
{
    struct Case
    {
        const char*              what;
        int                      pci_vendor, pci_device;
        bool                     chip;
        uint16_t                 word_ed, word_eb;
        bool                     found;
        std::vector<std::string> traffic;
    };
    // The traffic shows where the probe stops. Its order is a quick write, the value 01 to 0xE1,
    // the word at 0xED and then the word at 0xEB; with 0x3283 at 0xED the second word is no longer
    // read. A bus that is not a chipset bus gets no transfer to 0x67 at all.
    const Case cases[] = {
        {"Intel chipset, both words", 0x8086, 0x7A23, true, 0x3282, 0x0800, true,
         {"67 W quick", "67 W byte_data e1 01", "67 R word ed -> 3282", "67 R word eb -> 0800"}},
        {"AMD chipset, both words", 0x1022, 0x790B, true, 0x3282, 0x0800, true,
         {"67 W quick", "67 W byte_data e1 01", "67 R word ed -> 3282", "67 R word eb -> 0800"}},
        {"0xEB does not read 0x0800", 0x8086, 0x7A23, true, 0x3282, 0x0801, false,
         {"67 W quick", "67 W byte_data e1 01", "67 R word ed -> 3282", "67 R word eb -> 0801"}},
        {"0xED does not read 0x3282", 0x8086, 0x7A23, true, 0x3283, 0x0800, false,
         {"67 W quick", "67 W byte_data e1 01", "67 R word ed -> 3283"}},
        {"nothing at 0x67", 0x8086, 0x7A23, false, 0, 0, false, {"67 W quick !"}},
        {"not a chipset bus", 0x8086, 0x1234, true, 0x3282, 0x0800, false, {}},
    };
    // case_buses[i] belongs to cases[i]. The buses are all set up first because a single pass then
    // covers them together.
    std::vector<SimulatedSMBus*> case_buses;
    for(const Case& c : cases)
    {
        SimulatedSMBus& bus = AddBus();
        bus.pci_vendor      = c.pci_vendor;
        bus.pci_device      = c.pci_device;
        if(c.chip)
        {
            Controller(bus, c.word_ed, c.word_eb);
        }
        case_buses.push_back(&bus);
    }
    RunPass();
    const std::vector<std::string> built = ControllerLocations();
    for(size_t i = 0; i < std::size(cases); i++)
    {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(LinesTo(case_buses[i]->Log(), CONTROLLER), cases[i].traffic);
        const std::string location = "I2C: " + BusName(case_buses[i]) + ", address 0x67";
        // Counting exact locations catches a second device on the same bus as well as a missing
        // one.
        EXPECT_EQ(std::count(built.begin(), built.end(), location), cases[i].found ? 1 : 0);
    }
}

namespace
{
// The controller is given the address of bus, so bus must be declared before dev: members are
// destroyed in reverse order, and dev has to go first.
struct Fusion2DRAMBus
{
    SimulatedSMBus                                bus;
    std::unique_ptr<RGBController_RGBFusion2DRAM> dev;

    Fusion2DRAMBus()
    {
        Controller(bus, 0x3282, 0x0800);
        dev = std::make_unique<RGBController_RGBFusion2DRAM>(new RGBFusion2DRAMController(&bus, CONTROLLER));
    }
};

void SendDirect(RGBController& d)
{
    d.UpdateLEDs();
}

// The colour has to be stored before the mode is activated, because SetActiveMode sends the block
// at once. Red 0x12, green 0x34 and blue 0x56 appear in it as 56 34 12.
void SelectStatic(RGBController& d)
{
    int index = ModeIndex(d, "Static");
    d.SetModeColor(index, 0, ToRGBColor(0x12, 0x34, 0x56));
    d.SetActiveMode(index);
}

// Follows each block in the expected traffic, so in Direct it comes after every LED and not once
// per update.
const char* const COMMIT = "67 W byte_data 28 0f";
}

TEST(RGBFusion2DRAMTest, IdentityAndZone)
{
    Fusion2DRAMBus f;
    RGBController& d = *f.dev;
    EXPECT_EQ(d.GetName(), "RGB Fusion 2 DRAM");
    EXPECT_EQ(d.GetVendor(), "Gigabyte");
    EXPECT_EQ(d.GetDescription(), "RGB Fusion 2 DRAM Device");
    EXPECT_EQ(d.GetLocation(), "I2C: " + BusName(&f.bus) + ", address 0x67");
    EXPECT_EQ(d.GetDeviceType(), DEVICE_TYPE_DRAM);
    EXPECT_EQ(d.GetModeName(d.GetActiveMode()), "Direct");
    ASSERT_EQ(d.GetZoneCount(), 1u);
    EXPECT_EQ(d.GetZoneName(0), "DRAM");
    EXPECT_EQ(d.GetZoneType(0), ZONE_TYPE_SINGLE);
    EXPECT_EQ(d.GetZoneLEDsCount(0), 6u);
    EXPECT_EQ(d.GetLEDName(5), "DRAM LED");
    const ModeRow modes[] = {
        {"Direct", 0xFF, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 0x00, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Static", 0x01, 0x50, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
    };
    ExpectModeRows(d.modes, modes);
    ExpectBrightnessRanges(d.modes, 0, 100, 100, true);
}

// Byte 0 of a block is a mask of the LEDs it addresses, byte 9 the mode, byte 10 the brightness
// (0x64 = 100) and bytes 12 to 14 blue, green and red. Direct addresses one LED at a time: LED 3
// has the mask 1 << 3 = 08 and, with red 0x10 + 3, the colour bytes 33 23 13. Off and Static send
// a single block with mask 3f, the six low bits.
TEST(RGBFusion2DRAMTest, EffectBlocks)
{
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> before;   // traffic not recorded
        std::function<void(RGBController&)> act;
        std::vector<std::string>            traffic;
    };
    // The length of a Direct block depends on what was sent before. The first one, and the first
    // after Static, has 32 bytes and sets the values at 16, 22, 29 and 30; the following ones stop
    // after the colour, at 15 bytes. Off and Static show whether those values were ever set: they
    // are zero on a controller that has not sent Direct yet.
    const Case cases[] = {
        {"Direct: one 32-byte block, then 15-byte blocks, one per LED", nullptr,
         [](RGBController& d) {
             for(uint32_t n = 0; n < 6; n++)
             {
                 d.SetColor(n, ToRGBColor(0x10 + n, 0x20 + n, 0x30 + n));
             }
             d.UpdateLEDs();
         },
         {"67 W block 20 n=32 01 00 00 00 00 00 00 00 00 02 64 00 30 20 10 00 01 00 00 00 00 00 02 00 00 00 00 00 00 01 01 00",
          COMMIT, "67 W block 20 n=15 02 00 00 00 00 00 00 00 00 02 64 00 31 21 11", COMMIT,
          "67 W block 20 n=15 04 00 00 00 00 00 00 00 00 02 64 00 32 22 12", COMMIT,
          "67 W block 20 n=15 08 00 00 00 00 00 00 00 00 02 64 00 33 23 13", COMMIT,
          "67 W block 20 n=15 10 00 00 00 00 00 00 00 00 02 64 00 34 24 14", COMMIT,
          "67 W block 20 n=15 20 00 00 00 00 00 00 00 00 02 64 00 35 25 15", COMMIT}},
        {"Direct again: every block is 15 bytes", SendDirect, SendDirect,
         {"67 W block 20 n=15 01 00 00 00 00 00 00 00 00 02 64 00 00 00 00", COMMIT,
          "67 W block 20 n=15 02 00 00 00 00 00 00 00 00 02 64 00 00 00 00", COMMIT,
          "67 W block 20 n=15 04 00 00 00 00 00 00 00 00 02 64 00 00 00 00", COMMIT,
          "67 W block 20 n=15 08 00 00 00 00 00 00 00 00 02 64 00 00 00 00", COMMIT,
          "67 W block 20 n=15 10 00 00 00 00 00 00 00 00 02 64 00 00 00 00", COMMIT,
          "67 W block 20 n=15 20 00 00 00 00 00 00 00 00 02 64 00 00 00 00", COMMIT}},
        {"Off: all six LEDs, mode 0, brightness 0, black", nullptr,
         [](RGBController& d) { d.SetActiveMode(ModeIndex(d, "Off")); },
         {"67 W block 20 n=32 3f 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
          COMMIT}},
        {"Static after Direct keeps the per-LED bytes 16, 22, 29 and 30", SendDirect, SelectStatic,
         {"67 W block 20 n=32 3f 00 00 00 00 00 00 00 00 01 64 00 56 34 12 00 01 00 00 00 00 00 02 00 00 00 00 00 00 01 01 00",
          COMMIT}},
        {"Direct after Static starts again with 32 bytes", SelectStatic,
         [](RGBController& d) { d.SetActiveMode(ModeIndex(d, "Direct")); },
         {"67 W block 20 n=32 01 00 00 00 00 00 00 00 00 02 64 00 00 00 00 00 01 00 00 00 00 00 02 00 00 00 00 00 00 01 01 00",
          COMMIT, "67 W block 20 n=15 02 00 00 00 00 00 00 00 00 02 64 00 00 00 00", COMMIT,
          "67 W block 20 n=15 04 00 00 00 00 00 00 00 00 02 64 00 00 00 00", COMMIT,
          "67 W block 20 n=15 08 00 00 00 00 00 00 00 00 02 64 00 00 00 00", COMMIT,
          "67 W block 20 n=15 10 00 00 00 00 00 00 00 00 02 64 00 00 00 00", COMMIT,
          "67 W block 20 n=15 20 00 00 00 00 00 00 00 00 02 64 00 00 00 00", COMMIT}},
        {"a single LED of Static sends the one block for all", SelectStatic,
         [](RGBController& d) { d.UpdateSingleLED(3); },
         {"67 W block 20 n=32 3f 00 00 00 00 00 00 00 00 01 64 00 56 34 12 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
          COMMIT}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case needs a new bus and controller, since the controller remembers earlier blocks
        // and one case would otherwise change the block length of the next.
        Fusion2DRAMBus f;
        if(c.before)
        {
            BusTraffic(f.bus, *f.dev, c.before);
        }
        EXPECT_EQ(BusTraffic(f.bus, *f.dev, c.act), c.traffic);
    }
}
