/*
 * Checks the Gigabyte Super I/O detector, controller and adapter on simulated index and data
 * ports. The detection tests vary the board maker, board name and chip ids at 0x2E and 0x4E, and
 * compare both the devices found and the port traffic. The other tests build a controller directly
 * and compare what each action sends. Every expected action is a complete session of entry key,
 * register writes and closing write, so nothing depends on a session left open by an earlier call.
 */
#include "AdapterHelpers.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "SuperIoTraffic.h"

#include "Controllers/GigabyteSuperIORGBController/GigabyteSuperIORGBController.h"
#include "Controllers/GigabyteSuperIORGBController/GigabyteSuperIORGBControllerDetect.h"
#include "Controllers/GigabyteSuperIORGBController/RGBController_GigabyteSuperIORGB.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Traffic = std::vector<std::string>;

constexpr const char* GIGABYTE = "Gigabyte Technology Co., Ltd.";

// superio_enter's two key reads, the four that complete the key, then the id.
const Traffic ENTRY = {"87->ff", "87->00", "87->00", "01->00", "55->00", "55->00"};

using GigabyteSuperIORGBDetectionTest = SuperIoFamilyDetectionTest<&DetectGigabyteSuperIORGBControllers>;
}

TEST_F(GigabyteSuperIORGBDetectionTest, Registered)
{
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "Gigabyte RGB");
    EXPECT_TRUE(records[0].default_enabled);
}

TEST_F(GigabyteSuperIORGBDetectionTest, MakerChipAndBoard)
{
    struct Case
    {
        const char*              what;
        const char*              vendor;
        const char*              board;
        int                      id_2e, id_4e;   // -1: no chip there
        std::vector<std::string> locations;
    };
    // The chip id is compared without its three low bits: 0x8627 becomes 0x8620 and 0x868F becomes
    // 0x8688, while 0x8630 and 0x8728 match neither. The board name needs to contain a known name,
    // with matching case, whereas the maker has to match as a whole.
    const Case cases[] = {
        {"X570 UD with an 0x8620 chip", GIGABYTE, "X570 UD", 0x8620, -1, {"SIO: 0x2E"}},
        {"the three low id bits are the revision", GIGABYTE, "X570 UD", 0x8627, -1, {"SIO: 0x2E"}},
        {"an 0x8688 chip at 0x4E", GIGABYTE, "Z390 DESIGNARE-CF", -1, 0x868F, {"SIO: 0x4E"}},
        {"the name is found inside the board name", GIGABYTE, "X570 UD rev 1.0", 0x8620, -1, {"SIO: 0x2E"}},
        {"a chip of another family", GIGABYTE, "X570 UD", 0x8630, 0x8728, {}},
        {"both names in one board name: one device per port", GIGABYTE, "Z390 DESIGNARE-CF X570 UD", 0x8620, 0x8688,
         {"SIO: 0x2E", "SIO: 0x4E"}},
        {"another board", GIGABYTE, "X570 AORUS MASTER", 0x8620, -1, {}},
        {"board names are case-sensitive", GIGABYTE, "x570 ud", 0x8620, -1, {}},
        {"maker in upper case", "GIGABYTE TECHNOLOGY CO., LTD.", "X570 UD", 0x8620, -1, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // New simulated ports for each case, so the log checked below holds no access from an
        // earlier one.
        InstalledSuperIo fresh;
        fresh.ChipsWithIds(c.id_2e, c.id_4e);
        Board(c.vendor, c.board);

        RunPass();

        EXPECT_EQ(ControllerLocations(), c.locations);
        for(const std::string& name : ControllerNames())
        {
            // The device name takes the complete board name, not the part that matched, so "X570
            // UD rev 1.0" keeps its ending.
            EXPECT_EQ(name, "Gigabyte " + std::string(c.board));
        }
        if(std::string(c.vendor) != GIGABYTE)
        {
            EXPECT_TRUE(fresh.ports->Log().empty()) << "other makers see no Super I/O access";
        }
    }
}

TEST_F(GigabyteSuperIORGBDetectionTest, EntryKeyThenChipIdOnBothPorts)
{
    sio.ChipWithId(0x2E, 0x8620);
    // This board is not supported, yet the whole key and id sequence is expected: the chip is read
    // before the board name rules the device out.
    Board(GIGABYTE, "B550 GAMING X");

    RunPass();

    Traffic expected = ENTRY;
    // The id is read high byte first: 0x86 from register 0x20, then 0x20 from register 0x21.
    expected.insert(expected.end(), {"20->86", "21->20"});
    EXPECT_EQ(SuperIoRegisterTraffic(sio.ports->Log(), 0x2E), expected);
    // The index port carries the whole key: 87 87 from the enter, then 87 01 55 55.
    Traffic index_writes;
    for(const std::string& line : sio.ports->Log())
    {
        if(line.rfind("2e <- ", 0) == 0)
        {
            // The prefix "2e <- " is six characters long, so what remains is the byte written.
            index_writes.push_back(line.substr(6));
        }
    }
    EXPECT_EQ(index_writes, (Traffic{"87", "87", "87", "01", "55", "55", "20", "21"}));
    EXPECT_EQ(SuperIoRegisterTraffic(sio.ports->Log(), 0x4E),
              (Traffic{"87->ff", "87->ff", "87->ff", "01->ff", "55->ff", "55->ff", "20->ff", "21->ff"}))
        << "no chip at 0x4E";
    EXPECT_TRUE(ControllerNames().empty());
}

TEST_F(GigabyteSuperIORGBDetectionTest, WithoutPortAccessNothingIsFound)
{
    sio.ChipWithId(0x2E, 0x8620);
    // The simulated open fails with a negative errno value. Detection must then log errors and
    // find nothing, although a matching chip and board are present.
    sio.ports->open_result = -EACCES;
    Board(GIGABYTE, "X570 UD");

    RunPass();

    EXPECT_TRUE(ControllerNames().empty());
    EXPECT_TRUE(log.Has(LL_ERROR, "[superio] Cannot open /dev/port"));
    // Register 0x20 is the first id register. The test asks for at least one such line, leaving
    // open how many attempts are made.
    EXPECT_GE(log.Count(LL_ERROR, "[superio] inb failed at reg 0020"), 1u);
}

namespace
{
struct GigabyteSuperIOBoard
{
    // Declared before the adapter so that the simulated ports are in place when it is built and
    // still there when it is destroyed.
    InstalledSuperIo                                  sio;
    std::unique_ptr<RGBController_GigabyteSuperIORGB> dev;

    GigabyteSuperIOBoard()
    {
        sio.ChipWithId(0x2E, 0x8620);
        dev = std::make_unique<RGBController_GigabyteSuperIORGB>(
            new GigabyteSuperIORGBController(0x2E, "Gigabyte X570 UD"));
    }

    Traffic Of(const std::function<void(RGBController&)>& action)
    {
        return SuperIoTraffic(*sio.ports, 0x2E, *dev, action);
    }
};

// The unlock every write begins with, then the writes, then 0x02 = 0x01.
Traffic Unlocked(std::initializer_list<const char*> writes)
{
    Traffic out = ENTRY;
    out.push_back("07=00");
    out.insert(out.end(), writes.begin(), writes.end());
    out.push_back("02=01");
    return out;
}

std::function<void(RGBController&)> Select(const char* name)
{
    return [=](RGBController& d) { d.SetActiveMode(ModeIndex(d, name)); };
}
}

TEST(GigabyteSuperIORGBTest, Identity)
{
    GigabyteSuperIOBoard f;
    RGBController&       d = *f.dev;
    EXPECT_EQ(d.GetName(), "Gigabyte X570 UD");
    EXPECT_EQ(d.GetVendor(), "Gigabyte");
    EXPECT_EQ(d.GetDescription(), "Gigabyte SuperIO RGB Device");
    EXPECT_EQ(d.GetLocation(), "SIO: 0x2E");
    EXPECT_EQ(d.GetDeviceType(), DEVICE_TYPE_MOTHERBOARD);
    EXPECT_EQ(d.GetModeName(d.GetActiveMode()), "Direct");
    // Direct and Static share the mode value 0, which is why selecting Static sends the same bytes
    // as Direct.
    const ModeRow rows[] = {
        {"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Rainbow", 1, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 2, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Flashing", 3, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(d.modes, rows));
    ASSERT_EQ(d.GetZoneCount(), 1u);
    EXPECT_EQ(d.GetZoneName(0), "Gigabyte Zone");
    EXPECT_EQ(d.GetLEDName(0), "LED_C1");
    EXPECT_TRUE(f.sio.ports->Log().empty()) << "building sends nothing";
}

TEST(GigabyteSuperIORGBTest, ColourAndModeWrites)
{
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        Traffic                             traffic;
    };
    // Each action serves both channels, registers 0xB0 to 0xB5 and 0xC0 to 0xC5. The mode writes
    // differ between channels in the third register, 0x20 against 0x10, and Rainbow adds 0x80 to
    // each, giving 0xA0 and 0x90. Rainbow also writes 0xB0 and 0xC0 twice, first 0x00 and last
    // 0x7F; comparing the ordered list catches a lost or swapped write that the final register
    // values would hide.
    const Case cases[] = {
        {"colour to both channels",
         [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x12, 0x34, 0x56));
             d.UpdateLEDs();
         },
         Unlocked({"b3=12", "b4=34", "b5=56", "c3=12", "c4=34", "c5=56"})},
        {"a single LED sends the colour", [](RGBController& d) { d.UpdateSingleLED(0); },
         Unlocked({"b3=00", "b4=00", "b5=00", "c3=00", "c4=00", "c5=00"})},
        {"Static writes what Direct writes", Select("Static"),
         Unlocked({"b0=0f", "b1=00", "b2=20", "c0=0f", "c1=00", "c2=10"})},
        {"Rainbow", Select("Rainbow"),
         Unlocked({"b0=00", "b1=00", "b2=a0", "b0=7f", "c0=00", "c1=00", "c2=90", "c0=7f"})},
        {"Breathing", Select("Breathing"), Unlocked({"b0=8f", "b1=00", "b2=20", "c0=8f", "c1=00", "c2=10"})},
        {"Flashing", Select("Flashing"), Unlocked({"b0=0f", "b1=08", "b2=20", "c0=0f", "c1=08", "c2=10"})},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new board per case keeps the colour set by the first case out of the second, which
        // expects zeros.
        GigabyteSuperIOBoard f;
        EXPECT_EQ(f.Of(c.act), c.traffic);
    }
}

TEST(GigabyteSuperIORGBTest, ModeBeyondTheTableSendsNothing)
{
    InstalledSuperIo             sio;
    GigabyteSuperIORGBController controller(0x4E, "Gigabyte X570 UD");
    // Modes 0 to 3 exist, so 4 is the first value past the end. 0xFFFFFFFF would slip through a
    // signed upper-bound check as -1.
    controller.SetMode(4);
    controller.SetMode(0xFFFFFFFF);
    EXPECT_TRUE(sio.ports->Log().empty());
    // A valid mode proves that the silence above came from the range check and not from a
    // controller that never writes. No chip is installed, but the attempt is logged all the same.
    controller.SetMode(3);
    EXPECT_FALSE(SuperIoRegisterTraffic(sio.ports->Log(), 0x4E).empty()) << "the port given";
}
