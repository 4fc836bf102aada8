/*
 * Checks the Gigabyte RGB Fusion SMBus detector, controller and adapter against a simulated paged
 * chip by comparing exact bus traffic. The detection test sets up one bus per case, runs a single
 * pass over them, then judges each bus by its own traffic, log lines and controllers. The later
 * tests skip detection and build the adapter or the bare controller straight on a simulated bus.
 * Building the adapter reads the mode register, so a test has to prepare the chip's registers
 * first. Colours go to page 1 and modes to page 0, which is why the expected writes contain page
 * selects.
 */
#include "AdapterHelpers.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "MotherboardSMBusLog.h"
#include "SMBusTraffic.h"
#include "SimulatedSMBus.h"

#include "Controllers/GigabyteRGBFusionController/GigabyteRGBFusionControllerDetect.h"
#include "Controllers/GigabyteRGBFusionController/RGBController_RGBFusion.h"
#include "Controllers/GigabyteRGBFusionController/RGBFusionController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Traffic = std::vector<std::string>;

constexpr uint8_t CHIP      = 0x28;
constexpr size_t  PAGE_SIZE = 0x20;

// The controller: registers 0x00-0x1F in two pages chosen by 0xF0, the
// identification register 0xF2 outside them. Reads of the mode registers
// can be made to fail.
class FusionChip : public PagedChip
{
public:
    FusionChip() : PagedChip(std::vector<uint8_t>(2 * PAGE_SIZE, 0), {PAGE_SIZE, 0, uint8_t{0xF0}})
    {
        regs[RGBFusionController::REG_ID] = RGBFusionController::ID_VALUE;
    }

    // Both accessors reach the backing memory directly, so a test can set or check a register
    // without touching the bus log or the selected page.
    uint8_t& Page0(uint8_t reg) { return memory[reg]; }
    uint8_t& Page1(uint8_t reg) { return memory[PAGE_SIZE + reg]; }

    bool fail_mode_reads = false;

protected:
    bool ReadAt(uint8_t reg, uint8_t& value) override
    {
        // Page 1 has registers with the same numbers, so the page is tested as well as the
        // register. Other reads, the identification included, still succeed.
        if(fail_mode_reads && page->page == 0 && (reg == 0x03 || reg == 0x13))
        {
            return false;
        }
        return PagedChip::ReadAt(reg, value);
    }
};

using RGBFusionSMBusDetectionTest = I2CFamilyDetectionTest<&DetectGigabyteRGBFusionControllers>;
}

TEST_F(RGBFusionSMBusDetectionTest, RegisteredBusWide)
{
    const I2CBusWideRegistration rows[] = {{"Gigabyte RGB Fusion"}};
    // An ASSERT inside a helper only returns from that helper; this wrapper makes the test stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(ExpectI2CBusWideRegistrations(bus_wide_records, rows));
}

TEST_F(RGBFusionSMBusDetectionTest, BusesAndIdentification)
{
    struct Case
    {
        const char* what;
        int         vendor, device, subsystem_vendor;
        bool        chip;
        uint8_t     id;
        bool                found;
        MotherboardBusLines lines;
        Traffic             traffic;   // detection and construction
    };
    const MotherboardBusLines probed = {.probed = true}, skipped = {.skipped = true}, silent = {};
    // The quick write and the 0xF2 read are the detection; the rest comes from construction, which
    // writes 0x09 to register 0x02 and reads the start mode from 0x03 alone, not from 0x13.
    const Traffic built = {"28 W quick",           "28 R byte_data f2 -> c4", "28 W byte_data f0 00",
                           "28 W byte_data 02 09", "28 W byte_data f0 00",    "28 R byte_data 03 -> 00"};
    const Case cases[] = {
        {"Intel chipset bus", 0x8086, 0xA2A3, 0x1458, true, 0xC4, true, probed, built},
        {"vendor 0", 0, 0x1234, 0x1458, true, 0xC4, true, probed, built},
        {"FFFF:FFFF", 0xFFFF, 0xFFFF, 0x1458, true, 0xC4, true, probed, built},
        {"identification is not 0xC4", 0x8086, 0xA2A3, 0x1458, true, 0xC5, false, probed,
         {"28 W quick", "28 R byte_data f2 -> c5"}},
        {"nothing at 0x28", 0x8086, 0xA2A3, 0x1458, false, 0, false, probed, {"28 W quick !"}},
        {"other board maker", 0x8086, 0xA2A3, 0x1849, true, 0xC4, false, skipped, {}},
        {"not a motherboard bus", 0x8086, 0x1234, 0x1458, true, 0xC4, false, silent, {}},
    };
    std::vector<SimulatedSMBus*> case_buses;
    for(const Case& c : cases)
    {
        // The buses are added in table order because the index of a case is used below as the
        // index of its bus.
        SimulatedSMBus& bus = AddChipsetBus(c.vendor, c.device, c.subsystem_vendor);
        if(c.chip)
        {
            // Replaces the identification set by the chip's constructor, so that one case can
            // present 0xC5.
            bus.Add<FusionChip>(CHIP).regs[RGBFusionController::REG_ID] = c.id;
        }
        case_buses.push_back(&bus);
    }
    LogRecorder log;

    RunPass();

    const std::vector<std::string> locations = ControllerLocations();
    for(size_t i = 0; i < std::size(cases); i++)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LinesTo(case_buses[i]->Log(), CHIP), c.traffic);
        EXPECT_EQ(LocationsOnBus(locations, *case_buses[i]).size(), c.found ? 1u : 0u);
        EXPECT_EQ(MotherboardBusLinesFor(log, "Gigabyte RGB Fusion SMBus", "Gigabyte Technology Co., Ltd.", i, CHIP),
                  c.lines);
    }
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>(3, "Gigabyte Motherboard")));
    // Five buses expect the probed line and one the skipped line, which makes six; the bus that is
    // not a motherboard's adds none.
    EXPECT_EQ(log.Count(LL_DEBUG, "[Gigabyte RGB Fusion SMBus]"), 6u) << "no line after a failed probe";
}

namespace
{
struct FusionBoard
{
    // The order of the members matters: the chip lives on the bus, and the adapter, declared last,
    // is destroyed before the bus it talks to.
    SimulatedSMBus                           bus;
    FusionChip&                              chip;
    std::unique_ptr<RGBController_RGBFusion> dev;

    explicit FusionBoard(uint8_t start_mode = 0x10) : chip(bus.Add<FusionChip>(CHIP))
    {
        // Both mode registers are filled before the adapter exists, since its constructor already
        // reads 0x03.
        chip.Page0(0x03) = start_mode;
        chip.Page0(0x13) = start_mode;
        dev = std::make_unique<RGBController_RGBFusion>(new RGBFusionController(&bus, CHIP));
    }
};

std::function<void(RGBController&)> Select(const char* name, uint32_t speed)
{
    return [=](RGBController& d) {
        int index = ModeIndex(d, name);
        ASSERT_GE(index, 0) << name;
        // The speed is set first because activating the mode is what sends the registers, speed
        // words included.
        d.SetModeSpeed(index, speed);
        d.SetActiveMode(index);
    };
}
}

TEST(RGBFusionSMBusTest, IdentityModesAndZones)
{
    FusionBoard    f;
    RGBController& d = *f.dev;
    EXPECT_EQ(d.GetName(), "Gigabyte Motherboard");
    EXPECT_EQ(d.GetVendor(), "Gigabyte");
    EXPECT_EQ(d.GetDescription(), "RGB Fusion 1.0");
    EXPECT_EQ(d.GetLocation(), "I2C: " + BusName(&f.bus) + ", address 0x28");
    EXPECT_EQ(d.GetDeviceType(), DEVICE_TYPE_MOTHERBOARD);
    // The second column numbers the modes 0 to 2. These are the raw bytes the start mode is
    // matched against, and the mode writes below carry them added to 0x10, as in 0x11 for
    // Breathing.
    const ModeRow rows[] = {
        {"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 1, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Flashing", 2, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(d.modes, rows));
    ASSERT_EQ(d.GetZoneCount(), 2u);
    EXPECT_EQ(d.GetZoneName(0), "Motherboard");
    EXPECT_EQ(d.GetZoneName(1), "RGB Header");
    EXPECT_EQ(d.GetLEDName(0), "Motherboard");
    EXPECT_EQ(d.GetLEDName(1), "RGB Header");
}

TEST(RGBFusionSMBusTest, StartModeIsTheRawRegisterByte)
{
    struct Case
    {
        const char* what;
        uint8_t     reg;
        bool        fail;
        const char* mode;
    };
    const Case cases[] = {
        {"0x01 is Breathing", 0x01, false, "Breathing"},
        {"0x02 is Flashing", 0x02, false, "Flashing"},
        {"0x11, a running Breathing, matches no raw value", 0x11, false, "Direct"},
        {"a failed read", 0x01, true, "Direct"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Built by hand instead of through FusionBoard, because the read failure has to be
        // switched on before the constructor reads the mode.
        SimulatedSMBus bus;
        FusionChip&    chip = bus.Add<FusionChip>(CHIP);
        chip.Page0(0x03)    = c.reg;
        chip.fail_mode_reads = c.fail;
        RGBController_RGBFusion dev(new RGBFusionController(&bus, CHIP));
        EXPECT_EQ(dev.GetModeName(dev.GetActiveMode()), c.mode);
    }
}

TEST(RGBFusionSMBusTest, ColourAndModeRegisters)
{
    struct Case
    {
        const char*                         what;
        uint8_t                             start_mode;
        bool                                fail_mode_reads;
        std::function<void(RGBController&)> act;
        std::string                         writes;
    };
    // A colour update writes three colour bytes and a 1 on page 1, then returns to page 0 and adds
    // 0x10 to the channel's mode register. The sum keeps eight bits: 0xF8 + 0x10 = 0x108 is
    // written as 0x08. In the mode writes, 0x06 and 0x07 hold 0x0078, 0x00F0 and 0x01E0 for speeds
    // 2, 1 and 0, doubling with each slower step, and channel 1 repeats channel 0's registers 0x10
    // higher.
    const Case cases[] = {
        {"channel 0 colour, then its mode register raised from 0x10 to 0x20", 0x10, false,
         [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x12, 0x34, 0x56));
             d.UpdateZoneLEDs(0);
         },
         "(f0 01) (00 12) (01 34) (02 56) (03 01) (f0 00) [28 R byte_data 03 -> 10] (03 20)"},
        {"channel 1 through a single LED", 0x11, false,
         [](RGBController& d) {
             d.SetColor(1, ToRGBColor(0xAA, 0xBB, 0xCC));
             d.UpdateSingleLED(1);
         },
         "(f0 01) (08 aa) (09 bb) (0a cc) (0b 01) (f0 00) [28 R byte_data 13 -> 11] (13 21)"},
        {"a full update sets both channels", 0xF8, false, [](RGBController& d) { d.UpdateLEDs(); },
         "(f0 01) (00 00) (01 00) (02 00) (03 01) (f0 00) [28 R byte_data 03 -> f8] (03 08) "
         "(f0 01) (08 00) (09 00) (0a 00) (0b 01) (f0 00) [28 R byte_data 13 -> f8] (13 08)"},
        {"a failed mode read writes nothing back", 0x10, true, [](RGBController& d) { d.UpdateZoneLEDs(0); },
         "(f0 01) (00 00) (01 00) (02 00) (03 01) (f0 00) [28 R byte_data 03 !]"},
        {"Breathing at speed 2 sets both channels", 0x10, false, Select("Breathing", 2),
         "(f0 00) (03 11) (06 00) (07 78) (08 10) (09 00) (13 11) (16 00) (17 78) (18 10) (19 00)"},
        {"Flashing at speed 1", 0x10, false, Select("Flashing", 1),
         "(f0 00) (03 12) (06 00) (07 f0) (08 20) (09 00) (13 12) (16 00) (17 f0) (18 20) (19 00)"},
        {"Flashing at speed 0", 0x10, false, Select("Flashing", 0),
         "(f0 00) (03 12) (06 01) (07 e0) (08 40) (09 00) (13 12) (16 01) (17 e0) (18 40) (19 00)"},
        {"Direct: mode 0x10 with the speed 0 words", 0x01, false, Select("Direct", 0),
         "(f0 00) (03 10) (06 01) (07 e0) (08 40) (09 00) (13 10) (16 01) (17 e0) (18 40) (19 00)"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FusionBoard f(c.start_mode);
        // Set after construction, so the start mode is still read normally and just the read made
        // by the action fails.
        f.chip.fail_mode_reads = c.fail_mode_reads;
        EXPECT_EQ(ByteDataWrites(BusTraffic(f.bus, *f.dev, c.act), CHIP), c.writes);
    }
}

TEST(RGBFusionSMBusTest, ControllerBoundsChannelAndSpeed)
{
    SimulatedSMBus      bus;
    FusionChip&         chip = bus.Add<FusionChip>(CHIP);
    RGBFusionController controller(&bus, CHIP);

    // Drops what construction logged, so the next check sees the traffic of SetLEDColor alone.
    bus.ClearLog();
    controller.SetLEDColor(2, 0xFF, 0xFF, 0xFF);
    EXPECT_EQ(bus.Log(), Traffic{}) << "no channel 2";

    // Speed 7 has to produce the same bytes as Breathing at speed 2 in the table above, not an
    // access past the speed entries.
    controller.SetMode(1, 7);
    EXPECT_EQ(ByteDataWrites(bus, CHIP),
              "(f0 00) (03 11) (06 00) (07 78) (08 10) (09 00) (13 11) (16 00) (17 78) (18 10) (19 00)")
        << "a speed above 2 takes the fastest entry";
    // Reads the backing memory to show that the write landed on page 0, not just that it was sent.
    EXPECT_EQ(chip.Page0(0x13), 0x11);
}
