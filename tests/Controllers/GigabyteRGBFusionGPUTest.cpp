/*
 * Checks Gigabyte GPU lighting detection and control against simulated I2C buses by comparing the
 * recorded traffic, line by line, with text the tests expect. Detection tests attach scripted
 * chips, run the detector and look at what was built, sent and logged. Command tests drive the
 * controller alone, while adapter tests go through the RGBController layer on top of it. Expected
 * traffic is assembled from hex strings and answer lists, so a reordered, extra or dropped byte
 * fails a test.
 */
#include "I2CCardTraffic.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "AdapterTables.h"

#include "Controllers/Common/I2CHelpers.h"
#include "Controllers/GigabyteRGBFusionGPUController/GigabyteRGBFusionGPUControllerDetect.h"
#include "Controllers/GigabyteRGBFusionGPUController/RGBController_RGBFusionGPU.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

// Expected registrations, in order; the last column is the chip's address. Cards may appear twice
// with the same ids and different addresses. Tests also pick rows by position (4, 6 and 8), so a
// row inserted above those must be matched by new indices.
const I2CPCIRegistration RGB_FUSION_ROWS[] = {
    {"Gigabyte GeForce GTX 1050 Ti G1 Gaming Rev A1", 0x10DE, 0x1C82, 0x1458, 0x372A, 0x47},
    {"Gigabyte GeForce GTX 1050 Ti G1 Gaming", 0x10DE, 0x1C82, 0x1458, 0x372A, 0x48},
    {"Gigabyte GeForce GTX 1060 G1 Gaming", 0x10DE, 0x1C03, 0x1458, 0x3716, 0x48},
    {"Gigabyte GeForce GTX 1080 G1 Gaming", 0x10DE, 0x1B80, 0x1458, 0x3702, 0x48},
    {"Gigabyte GeForce RTX 2070 SUPER Gaming OC 3X", 0x10DE, 0x1E84, 0x1458, 0x4008, 0x47},
    {"Gigabyte GeForce RTX 2070 SUPER Gaming OC 3X", 0x10DE, 0x1E84, 0x1458, 0x4008, 0x55},
    {"Gigabyte GeForce RTX 3050 Gaming OC", 0x10DE, 0x2507, 0x1458, 0x40AA, 0x62},
    {"Gigabyte GeForce RTX 3060 Ti Gaming OC LHR V2", 0x10DE, 0x2489, 0x1458, 0x405A, 0x32},
    {"Gigabyte GeForce RTX 3060 Ti EAGLE OC", 0x10DE, 0x2486, 0x1458, 0x405B, 0x63},
    {"Gigabyte GeForce RTX 4060 Gaming OC", 0x10DE, 0x2882, 0x1458, 0x4109, 0x55},
    {"Gigabyte GeForce RTX 4070 Ti SUPER AERO OC", 0x10DE, 0x2705, 0x1458, 0x413F, 0x71},
};

const I2CPCIRegistration& TWO_ADDRESS_CARD = RGB_FUSION_ROWS[4];   // at 0x47 and 0x55
// Used where only the ids matter: tests pass their own address, such as 0x47, rather than the 0x63
// of this row.
const I2CPCIRegistration& CARD             = RGB_FUSION_ROWS[8];

// One send-byte line per byte of `hex`.
Lines Sent(uint8_t address, const std::string& hex)
{
    Lines lines;
    for(uint8_t b : Bytes(hex))
    {
        char line[24];
        std::snprintf(line, sizeof(line), "%02x W byte %02x", address, b);
        lines.push_back(line);
    }
    return lines;
}

// The left side is taken by value, so appending to it leaves the caller's list unchanged.
Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One receive-byte line per answer byte; -1 is a failed read.
Lines Received(uint8_t address, const std::vector<int>& answers)
{
    Lines lines;
    for(int a : answers)
    {
        char line[24];
        if(a < 0)
        {
            // Matches the log's form for a read that got no answer, so a failed read stays
            // distinct from a chip that answered 00.
            std::snprintf(line, sizeof(line), "%02x R byte !", address);
        }
        else
        {
            std::snprintf(line, sizeof(line), "%02x R byte -> %02x", address, a);
        }
        lines.push_back(line);
    }
    return lines;
}

// Queues one reply per entry, used up in read order. The same list can be given to Received, which
// keeps script and expectation in step.
void AddChip(SimulatedSMBus& bus, uint8_t address, const std::vector<int>& answers)
{
    ScriptedChip& chip = bus.Add<ScriptedChip>(address);
    for(int a : answers)
    {
        // An empty reply stands for a failed read. The cast is needed because an int that is not a
        // constant may not narrow inside braces.
        chip.Reply(a < 0 ? std::vector<uint8_t>{} : std::vector<uint8_t>{static_cast<uint8_t>(a)});
    }
}

// Builds the adapter directly, without a detection pass, so the log holds no probe traffic. The
// chip has no replies queued, which is enough for tests that only write.
RGBController_RGBFusionGPU* Build(I2CCard& card, uint8_t address)
{
    card.bus.Add<ScriptedChip>(address);
    auto* device = new RGBController_RGBFusionGPU(new RGBFusionGPUController(&card.bus, address, "Card"));
    card.Adopt(device);
    return device;
}

using RGBFusionDetectionTest = I2CFamilyDetectionTest<&DetectGigabyteRGBFusionGPUControllers>;
}

TEST_F(RGBFusionDetectionTest, RegistersTheCardsWithKnownIdsInOrder)
{
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, RGB_FUSION_ROWS));
    EXPECT_EQ(RGB_FUSION_GPU_ROW_COUNT + RGB_FUSION_GPU_NAMES_WITHOUT_IDS_COUNT, 87u);
}

// The card answers at one of its two addresses; a second adapter of the card
// (a monitor line) has no chip and stays silent after the first probe byte.
TEST_F(RGBFusionDetectionTest, CardWithTwoRowsIsFoundOnce)
{
    SimulatedSMBus& lighting = AddBus({.quick_command = false});
    SetGPUBusIds(lighting, TWO_ADDRESS_CARD);
    // The leading -1 is used up by the EDID check, so the probe itself sees ab, 12, 00, 00 and
    // accepts the card.
    AddChip(lighting, 0x55, {-1, 0xAB, 0x12, 0x00, 0x00});   // the EDID check's read first
    SimulatedSMBus& monitor = AddBus({.quick_command = false});
    SetGPUBusIds(monitor, TWO_ADDRESS_CARD, "NVIDIA i2c adapter 3 at 1:00.0");

    RunPass();

    EXPECT_EQ(ControllerNames(), Lines{TWO_ADDRESS_CARD.name});
    EXPECT_EQ(ControllerLocations(), Lines{"I2C: NVIDIA i2c bus, address 0x55"});
    // Shows the order per address: 0x47 is probed straight away, while 0x55 first gets one
    // register read. That read failing does not rule the address out, so the probe byte still
    // follows.
    EXPECT_EQ(monitor.Log(), (Lines{"47 W byte ab !", "55 R byte_data 00 !", "55 W byte ab !"}));
}

// A monitor's EEPROM at 0x55 is read, never written.
TEST(RGBFusionGPU, EdidEepromGetsNoProbe)
{
    I2CCard           card(TWO_ADDRESS_CARD);
    LogRecorder       log;
    RegisterFileChip& eeprom = card.bus.Add<RegisterFileChip>(0x55);
    std::memcpy(eeprom.regs, EDID_HEADER, sizeof(EDID_HEADER));
    EXPECT_FALSE(card.Detect(DetectGigabyteRGBFusionGPUControllers, 0x55));
    Lines bus_log = card.bus.Log();
    // One read for each of the eight header bytes. The count also matters to the next check, since
    // all_of is true for an empty log.
    EXPECT_EQ(bus_log.size(), 8u);
    EXPECT_TRUE(std::all_of(bus_log.begin(), bus_log.end(), [](const std::string& l) { return l.starts_with("55 R "); }));
    EXPECT_EQ(log.Texts(LL_DEBUG),
              Lines{"[Gigabyte RGB Fusion GPU] at 0x55 address holds an EDID header: not probed"});
}

TEST(RGBFusionGPU, ProbeAnswers)
{
    // Log texts are compared whole, so these must match the detector's wording character for
    // character.
    const std::string wrong_echo   = "[Gigabyte RGB Fusion GPU] at 0x47 address expected 0xAB but recieved: 0x00";
    const std::string wrong_second = "[Gigabyte RGB Fusion GPU] at 0x47 address expected 0x10|0x11|0x12|0x14 but "
                                     "recieved: 0x13";
    struct Case
    {
        const char*      what;
        uint8_t          address;
        std::vector<int> answers;
        bool             built;
        Lines            debug;
    } cases[] = {
        {"answer 0x10", 0x47, {0xAB, 0x10, 0x00, 0x00}, true, {}},
        {"answer 0x14", 0x47, {0xAB, 0x14, 0x55, 0x66}, true, {}},
        {"answer 0x13", 0x47, {0xAB, 0x13, 0x00, 0x00}, false, {wrong_second}},
        {"answer 0x13 at 0x48 is taken", 0x48, {0xAB, 0x13, 0x00, 0x00}, true,
         {"[Gigabyte RGB Fusion GPU] at 0x48 address expected 0x10|0x11|0x12|0x14 but recieved: 0x13"}},
        {"no echo", 0x47, {0x00, 0x10, 0x00, 0x00}, false, {wrong_echo}},
        {"reads fail, all four are still made", 0x47, {-1, -1, -1, -1}, false,
         {"[Gigabyte RGB Fusion GPU] at 0x47 address expected 0xAB but recieved: 0xFFFFFFFF",
          "[Gigabyte RGB Fusion GPU] at 0x47 address expected 0x10|0x11|0x12|0x14 but recieved: 0xFFFFFFFF"}},
    };
    // Card, chip and log recorder are new for each case, so no replies or log lines carry over.
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard     card(CARD);
        LogRecorder log;
        AddChip(card.bus, c.address, c.answers);
        EXPECT_EQ(card.Detect(DetectGigabyteRGBFusionGPUControllers, c.address, CARD.name), c.built);
        // All four writes come before the first read, and a wrong or failed answer does not
        // shorten the exchange.
        EXPECT_EQ(card.bus.Log(), Sent(c.address, "ab 00 00 00") + Received(c.address, c.answers));
        EXPECT_EQ(log.Texts(LL_DEBUG, "[Gigabyte RGB Fusion GPU]"), c.debug);
    }
}

// With no chip attached the first write fails, so nothing more is sent, read or logged. Failed
// reads after successful writes, by contrast, do leave debug lines.
TEST(RGBFusionGPU, SilentAddressEndsTheProbeUnlogged)
{
    I2CCard     card(CARD);
    LogRecorder log;
    EXPECT_FALSE(card.Detect(DetectGigabyteRGBFusionGPUControllers, 0x47));
    EXPECT_EQ(card.bus.Log(), Lines{"47 W byte ab !"});
    EXPECT_EQ(log.Texts(LL_DEBUG), Lines{});
}

TEST(RGBFusionGPU, ChipAt0x62TakesEightBytes)
{
    I2CCard card(RGB_FUSION_ROWS[6]);
    AddChip(card.bus, 0x62, {0xAB, 0x11, 0x00, 0x00});
    ASSERT_TRUE(card.Detect(DetectGigabyteRGBFusionGPUControllers, 0x62));
    // Only the writes grow to eight bytes at this address; four answers are still read.
    EXPECT_EQ(card.bus.Log(), Sent(0x62, "ab 00 00 00 00 00 00 00") + Received(0x62, {0xAB, 0x11, 0x00, 0x00}));
}

TEST(RGBFusionGPU, Commands)
{
    struct Case
    {
        const char*                                  what;
        uint8_t                                      address;
        std::function<void(RGBFusionGPUController&)> action;
        std::string                                  bytes;
    } cases[] = {
        {"colour", 0x47, [](RGBFusionGPUController& c) { c.SetColor(0xFF, 0x80, 0x00); }, "40 ff 80 00"},
        {"colour at 0x62", 0x62, [](RGBFusionGPUController& c) { c.SetColor(0xFF, 0x80, 0x00); },
         "40 ff 80 00 00 00 00 00"},
        {"mode keeps the low bytes", 0x47, [](RGBFusionGPUController& c) { c.SetMode(2, 300, 99); }, "88 02 2c 63"},
        {"save", 0x47, [](RGBFusionGPUController& c) { c.SaveSettings(); }, "aa 00 00 00"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SimulatedSMBus bus({.quick_command = false});
        bus.Add<ScriptedChip>(c.address);
        RGBFusionGPUController controller(&bus, c.address, "Card");
        c.action(controller);
        // The whole log is compared, so this also shows that constructing the controller sends
        // nothing.
        EXPECT_EQ(bus.Log(), Sent(c.address, c.bytes));
    }
}

TEST(RGBFusionGPU, AdapterIdentityModesAndZone)
{
    I2CCard                     card(CARD);
    RGBController_RGBFusionGPU& d = *Build(card, 0x63);
    EXPECT_EQ(card.bus.Log(), Lines{});
    EXPECT_EQ(d.GetName(), "Card");
    EXPECT_EQ(d.GetVendor(), "Gigabyte");
    EXPECT_EQ(d.GetDescription(), "RGB Fusion GPU Device");
    EXPECT_EQ(d.GetLocation(), "I2C: NVIDIA i2c bus, address 0x63");
    EXPECT_EQ(d.GetDeviceType(), DEVICE_TYPE_GPU);
    EXPECT_EQ(d.active_mode, 0);

    // The second column is the value sent as the mode byte: 16 goes out as 10 and 17 as 11. Rows
    // with MODE_COLORS_NONE lack the 0x20 flag bit that the coloured rows carry.
    const ModeRow rows[] = {
        {"Direct", 1, 0x130, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 2, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 9, 5},
        {"Flashing", 4, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 9, 5},
        {"Dual Flashing", 8, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 9, 5},
        {"Color Cycle", 16, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 9, 5},
        {"Spectrum Cycle", 17, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 9, 5},
    };
    // A fatal failure inside a helper only leaves that helper; the wrapper ends this test as well.
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(d.modes, rows));
    ExpectBrightnessRanges(d.modes, 0, 99, 99);
    ASSERT_EQ(d.zones.size(), 1u);
    EXPECT_EQ(d.zones[0].name, "GPU Zone");
    EXPECT_EQ(d.zones[0].type, ZONE_TYPE_SINGLE);
    ASSERT_EQ(d.leds.size(), 1u);
    EXPECT_EQ(d.leds[0].name, "GPU LED");
}

TEST(RGBFusionGPU, AdapterSendsColourModeAndSaveApart)
{
    I2CCard                     card(CARD);
    RGBController_RGBFusionGPU& d = *Build(card, 0x63);
    const rgb_color             c = ToRGBColor(0x12, 0x34, 0x56);

    EXPECT_EQ(card.SendColor(c), Sent(0x63, "40 12 34 56"));
    // Index 1 is Breathing with value 2, followed by its default 5 and the brightness 99 (0x63).
    EXPECT_EQ(card.SelectMode(1), Sent(0x63, "88 02 05 63")) << "the colour waits for the next LED update";
    for(const char* colourless : {"Color Cycle", "Spectrum Cycle"})
    {
        SCOPED_TRACE(colourless);
        int index = ModeIndex(d, colourless);
        EXPECT_EQ(card.SelectMode(index), Sent(0x63, index == 4 ? "88 10 05 63" : "88 11 05 63"));
        // A colour update in a mode without colours must put nothing on the bus.
        EXPECT_EQ(card.SendColor(c), Lines{});
    }
    // Saving sends the active mode again before the save command. The mode byte is 11 because the
    // loop above ended on Spectrum Cycle, so changing its order changes this expectation.
    EXPECT_EQ(card.Traffic([](RGBController& dev) { dev.SaveMode(); }), Sent(0x63, "88 11 05 63 aa 00 00 00"));
}
