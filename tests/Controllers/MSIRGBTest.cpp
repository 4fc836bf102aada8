/*
 * Runs MSI-RGB detection against simulated Super I/O chips and checks which boards and chips are
 * accepted, which registers are written and how a colour goes out. A test prepares the chip and
 * the board strings first, because a detection pass reads both, then looks at the controllers, the
 * log and the port traffic. In the traffic text "2c->ff" is a read of register 0x2C and "2c=f7" a
 * write to it.
 */
#include "AdapterHelpers.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "SuperIoTraffic.h"

#include "Controllers/MSIRGBController/MSIRGBControllerDetect.h"
#include "Controllers/MSIRGBController/RGBController_MSIRGB.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using Traffic = std::vector<std::string>;

constexpr const char* MSI = "Micro-Star International Co., Ltd.";

using MSIRGBDetectionTest = SuperIoFamilyDetectionTest<&DetectMSIRGBControllers>;
}

TEST_F(MSIRGBDetectionTest, Registered)
{
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "MSI-RGB");
    EXPECT_TRUE(records[0].default_enabled);
}

TEST_F(MSIRGBDetectionTest, BoardTableHoldsFiftyNumbersOnce)
{
    // Fatal, so the set below is compared with the same number of rows. A new row means changing
    // both counts.
    ASSERT_EQ(MSI_RGB_BOARD_COUNT, 50u);
    std::set<std::string> numbers;
    for(size_t i = 0; i < MSI_RGB_BOARD_COUNT; i++)
    {
        numbers.insert(MSI_RGB_BOARDS[i].number);
    }
    EXPECT_EQ(numbers.size(), 50u) << "a repeated number would hide the later row";
}

TEST_F(MSIRGBDetectionTest, MakerBoardNumberAndChip)
{
    struct Case
    {
        const char* what;
        const char* vendor;
        const char* board;
        int         id_2e, id_4e;   // -1: no chip there
        Traffic     locations;
        int         reg_ff;         // at 0x2E after detection, -1 when not written
    };
    // Register 0xFF ends as 0xFE for a row with the flag set and 0xE2 for one without. The board
    // name is searched for a listed number and table order decides, not the order in the name:
    // "MS-7B89 7A40" gives 0xE2, because 7A40 is row 1 and 7B89 row 29. The ids differ in their
    // last digit, as in 0xD350 and 0xD352, and are accepted alike.
    const Case cases[] = {
        {"row 1, flag clear", MSI, "MS-7A40", 0xD352, -1, {"SIO: 0x2E"}, 0xE2},
        {"row 28, flag clear", MSI, "B350 TOMAHAWK (MS-7A37)", 0xD350, -1, {"SIO: 0x2E"}, 0xE2},
        {"row 29, flag set", MSI, "MS-7B89", 0xD450, -1, {"SIO: 0x2E"}, 0xFE},
        {"row 49, flag set", MSI, "MS-7B87", 0xD457, -1, {"SIO: 0x2E"}, 0xFE},
        {"row 50, flag clear", MSI, "MS-7D95", 0xD450, -1, {"SIO: 0x2E"}, 0xE2},
        {"the first listed number wins", MSI, "MS-7B89 7A40", 0xD350, -1, {"SIO: 0x2E"}, 0xE2},
        {"a chip on each port", "MSI", "MS-7B89", 0xD350, 0xD450, {"SIO: 0x2E", "SIO: 0x4E"}, 0xFE},
        {"maker without the full stop", "Micro-Star International Co., Ltd", "MS-7A40", 0xD350, -1, {"SIO: 0x2E"},
         0xE2},
        {"maker without the company form", "Micro-Star International", "MS-7A40", 0xD350, -1, {}, -1},
        {"an unlisted number", MSI, "MS-7C91", 0xD350, -1, {}, -1},
        {"a chip of another family", MSI, "MS-7A40", 0xD360, 0xC803, {}, -1},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // New ports for each row, so registers and logged accesses don't carry over from the row
        // before.
        InstalledSuperIo fresh;
        fresh.ChipsWithIds(c.id_2e, c.id_4e);
        if(c.id_2e >= 0)
        {
            fresh.ports->ChipAt(0x2E).regs[0xFF] = 0x5A;   // shows whether detection wrote it
        }
        Board(c.vendor, c.board);

        RunPass();

        EXPECT_EQ(ControllerLocations(), c.locations);
        for(const std::string& name : ControllerNames())
        {
            EXPECT_EQ(name, "MSI " + std::string(c.board));
        }
        if(c.id_2e >= 0)
        {
            // For -1 the marker must still be there. The chip with id 0xD360 shows this: it
            // answers the probe but is not accepted, so its register keeps 0x5A.
            EXPECT_EQ(fresh.ports->ChipAt(0x2E).regs[0xFF], c.reg_ff < 0 ? 0x5A : c.reg_ff);
        }
        // rfind from position 0 is a starts-with test. The rows with an unlisted number or another
        // chip family have an accepted maker and are left out, so the row with the shortened maker
        // name is the one checked.
        if(c.locations.empty() && std::string(c.vendor).rfind("Micro-Star International Co., Ltd", 0) != 0)
        {
            EXPECT_TRUE(fresh.ports->Log().empty()) << "other makers see no Super I/O access";
        }
    }
}

TEST_F(MSIRGBDetectionTest, ProbeMessagesAndConstruction)
{
    SimulatedSuperIo::Chip& chip = sio.ChipWithId(0x2E, 0xD352);
    chip.regs[0x2C]              = 0xFF;
    chip.regs[0xE0]              = 0x1F;   // top bits clear: 0xE0 is written
    Board(MSI, "MAG B460M MORTAR (MS-7C81) 7B89");

    RunPass();

    // Both addresses are probed even though the first has a chip. The id joins registers 0x20 and
    // 0x21, 0xD3 and 0x52, to 0xD352; with no chip at 0x4E both bytes read 0xFF, which gives
    // 0xFFFF.
    EXPECT_EQ(log.Texts(LL_TRACE, "[MSIRGBController]"),
              (Traffic{"[MSIRGBController] MSI motherboard MAG B460M MORTAR (MS-7C81) 7B89 detected, attempting "
                       "Super-IO detection",
                       "[MSIRGBController] Super IO address 0x2E probed value 0x0000D352",
                       "[MSIRGBController] Super IO address 0x4E probed value 0x0000FFFF"}));
    // Register 0x2C changes in two bits: bit 3 is cleared and bit 4 set, so 0xFF becomes 0xF7.
    // Register 0xE0 held 0x1F and is written as 0xE0, so its low bits are not kept.
    EXPECT_EQ(SuperIoRegisterTraffic(sio.ports->Log(), 0x2E),
              (Traffic{"87->ff", "87->00", "20->d3", "21->52", "07=09", "2c->ff", "2c=f7", "07=12", "e0->1f", "e0=e0",
                       "e4=00", "ff=fe", "fd=00"}));
    EXPECT_EQ(ControllerNames(), (Traffic{"MSI MAG B460M MORTAR (MS-7C81) 7B89"}));
}

TEST_F(MSIRGBDetectionTest, TopBitsOfE0AlreadySetAreLeftAlone)
{
    // Both values have the top three bits set, 0xF5 with low bits as well, so the read must not be
    // followed by a write to 0xE0.
    for(auto [e0, read] : {std::pair{uint8_t{0xE0}, "e0->e0"}, std::pair{uint8_t{0xF5}, "e0->f5"}})
    {
        SCOPED_TRACE(read);
        InstalledSuperIo fresh;
        SimulatedSuperIo::Chip& chip = fresh.ChipWithId(0x2E, 0xD350);
        chip.regs[0x2C]              = 0x08;
        chip.regs[0xE0]              = e0;
        Board(MSI, "MS-7A40");

        RunPass();

        Traffic traffic = SuperIoRegisterTraffic(fresh.ports->Log(), 0x2E);
        // Skips the two entry keys and the two id reads. Here 0x2C goes from 0x08 to 0x10: bit 3
        // cleared, bit 4 set.
        EXPECT_EQ(Traffic(traffic.begin() + 4, traffic.end()),
                  (Traffic{"07=09", "2c->08", "2c=10", "07=12", read, "e4=00", "ff=e2", "fd=00"}));
    }
}

TEST_F(MSIRGBDetectionTest, WithoutPortAccessTheIdIsAllOnesAndNothingIsFound)
{
    sio.ChipWithId(0x2E, 0xD350);
    sio.ports->open_result = -EACCES;
    Board(MSI, "MS-7A40");

    RunPass();

    EXPECT_TRUE(ControllerNames().empty());
    EXPECT_TRUE(log.Has(LL_ERROR, "[superio] Cannot open /dev/port"));
    // One per address. A failed read shows as 0xFFFFFFFF, unlike the 0x0000FFFF of a port without
    // a chip. The four errors below are two id bytes at each of two addresses.
    EXPECT_EQ(log.Count(LL_TRACE, "probed value 0xFFFFFFFF"), 2u);
    EXPECT_EQ(log.Count(LL_ERROR, "[superio] inb failed"), 4u) << "each failed read";
}

TEST_F(MSIRGBDetectionTest, ColourAsDoubledHighNibbles)
{
    sio.ChipWithId(0x2E, 0xD350);
    Board(MSI, "MS-7A40");
    RunPass();
    RGBController* dev = dm->GetRGBControllers().empty() ? nullptr : dm->GetRGBControllers().front();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetVendor(), "MSI");
    EXPECT_EQ(dev->GetDescription(), "MSI-RGB Device");
    EXPECT_EQ(dev->GetZoneName(0), "MSI Zone");
    EXPECT_EQ(dev->GetLEDName(0), "MSI LED");
    ExpectDirectModeOnly(dev->modes);

    Traffic traffic = SuperIoTraffic(*sio.ports, 0x2E, *dev, [](RGBController& d) {
        d.SetColor(0, ToRGBColor(0x12, 0xAB, 0xFF));
        d.UpdateLEDs();
    });
    // The high nibble of each component is doubled and the low one dropped: 0x12 becomes 0x11 and
    // 0xAB becomes 0xAA. Each result fills four registers, red from 0xF0, green from 0xF4 and blue
    // from 0xF8, after 07=12 has selected the bank.
    EXPECT_EQ(traffic, (Traffic{"07=12", "f0=11", "f1=11", "f2=11", "f3=11", "f4=aa", "f5=aa", "f6=aa", "f7=aa",
                                "f8=ff", "f9=ff", "fa=ff", "fb=ff"}))
        << "no entry key";
    EXPECT_EQ(SuperIoTraffic(*sio.ports, 0x2E, *dev, [](RGBController& d) { d.SetActiveMode(0); }), Traffic{})
        << "the mode sends nothing";
}
