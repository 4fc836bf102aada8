/*
 * Tests detection, controller and adapter for RGB Fusion 2 graphics cards, with a simulated I2C
 * bus in place of the card. The detection tests check which buses and addresses get a probe
 * packet, which answers lead to a device and what is logged. The controller tests call SetMode for
 * one zone and compare the 8-byte packets sent, including the colours remembered between calls.
 * The adapter tests go through RGBController, where an update writes five zones in order. Expected
 * packets are written as text, mostly put together by Packets.
 */
#include "I2CCardTraffic.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "AdapterTables.h"
#include "RGBFusion2ZoneConfigs.h"

#include "Controllers/Common/I2CHelpers.h"
#include "Controllers/GigabyteRGBFusion2GPUController/GigabyteRGBFusion2GPUControllerDetect.h"
#include "Controllers/GigabyteRGBFusionGPUController/GigabyteRGBFusionGPUControllerDetect.h"
#include "Controllers/GigabyteRGBFusion2GPUController/RGBController_RGBFusion2GPU.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

// The tests pick rows by index (0, 5, 6 and 13), so a row inserted in the middle changes the cards
// they use. The order is also compared with that of the registrations. After the name come PCI
// vendor and device, subsystem vendor and device, and the chip's I2C address; rows 4 and 5 have
// the same ids and differ, apart from the name, only in the address, 0x32 and 0x62.
const I2CPCIRegistration RGB_FUSION2_ROWS[] = {
    {"Gigabyte AORUS GeForce RTX 2060 SUPER", 0x10DE, 0x1F06, 0x1458, 0x3FF7, 0x50},
    {"Gigabyte AORUS GeForce RTX 2080 SUPER Waterforce WB", 0x10DE, 0x1E81, 0x1458, 0x4002, 0x51},
    {"Gigabyte AORUS GeForce RTX 2080 SUPER Waterforce", 0x10DE, 0x1E81, 0x1458, 0x4004, 0x08},
    {"Gigabyte AORUS GeForce RTX 2080 SUPER Waterforce", 0x10DE, 0x1E81, 0x1458, 0x4005, 0x08},
    {"Gigabyte GeForce RTX 3060 Ti GAMING OC LHR Rev 2", 0x10DE, 0x2489, 0x1458, 0x405A, 0x32},
    {"Gigabyte GeForce RTX 3060 Ti GAMING OC LHR", 0x10DE, 0x2489, 0x1458, 0x405A, 0x62},
    {"Gigabyte GeForce RTX 3070 MASTER", 0x10DE, 0x2484, 0x1458, 0x4069, 0x66},
    {"Gigabyte AORUS GeForce RTX 3080 Ti XTREME WATERFORCE", 0x10DE, 0x2208, 0x1458, 0x4083, 0x65},
    {"Gigabyte AORUS GeForce RTX 3080 Ti XTREME WATERFORCE", 0x10DE, 0x2208, 0x1458, 0x4082, 0x64},
    {"Gigabyte GeForce RTX 4080 SUPER AERO OC", 0x10DE, 0x2702, 0x1458, 0x4141, 0x72},
    {"Gigabyte AORUS GeForce RTX 5080 MASTER", 0x10DE, 0x2C02, 0x1458, 0x4178, 0x71},
    {"Gigabyte Radeon RX 7600 XT GAMING OC 16G", 0x1002, 0x7480, 0x1458, 0x2418, 0x55},
    {"Gigabyte Radeon RX 6700 XT EAGLE 12G", 0x1002, 0x73DF, 0x1458, 0x2331, 0x63},
    {"Gigabyte Radeon RX 6800 XT GAMING OC", 0x1002, 0x73BF, 0x1458, 0x2328, 0x62},
    {"Gigabyte AORUS RX 6900 XT MASTER rev 2.0", 0x1002, 0x73AF, 0x1458, 0x2332, 0x70},
    {"Gigabyte Radeon RX 9060 XT GAMING OC 8G", 0x1002, 0x7590, 0x1458, 0x2430, 0x73},
};

const I2CPCIRegistration& CARD     = RGB_FUSION2_ROWS[6];    // chip at 0x66
const I2CPCIRegistration& AMD_CARD = RGB_FUSION2_ROWS[13];   // chip at 0x62

const char* const PROBE_WRITE = "66 W i2c n=8 ab 00 00 00 00 00 00 00";

// One raw write line per packet.
Lines Packets(uint8_t address, const std::vector<std::string>& packets)
{
    Lines lines;
    for(const std::string& p : packets)
    {
        char prefix[16];
        std::snprintf(prefix, sizeof(prefix), "%02x W i2c n=8 ", address);
        lines.push_back(prefix + p);
    }
    return lines;
}

const rgb_color RED   = ToRGBColor(0xFF, 0x00, 0x00);
const rgb_color GREEN = ToRGBColor(0x00, 0xFF, 0x00);
const rgb_color BLUE  = ToRGBColor(0x00, 0x00, 0xFF);

// A controller on a bus with an answering chip at 0x66.
struct ChipOnBus
{
    ChipOnBus()
    {
        bus.Add<ScriptedChip>(0x66);
    }

    SimulatedSMBus          bus{{.quick_command = false}};
    RGBFusion2GPUController controller{&bus, 0x66, "Card"};
};

// Puts an answering chip and an adapter on the card's bus. The adapter is handed over with Adopt,
// so that card.Traffic and card.SelectMode act on it; the returned pointer serves for setting
// colours and reading modes.
RGBController_RGBFusion2GPU* Build(I2CCard& card)
{
    card.bus.Add<ScriptedChip>(0x66);
    auto* device = new RGBController_RGBFusion2GPU(new RGBFusion2GPUController(&card.bus, 0x66, "Card"));
    card.Adopt(device);
    return device;
}

using RGBFusion2DetectionTest = I2CFamilyDetectionTest<&DetectGigabyteRGBFusion2GPUControllers>;
using BothFusionFamiliesTest  = I2CFamilyDetectionTest<&DetectGigabyteRGBFusionGPUControllers,
                                                      &DetectGigabyteRGBFusion2GPUControllers>;
}

TEST_F(RGBFusion2DetectionTest, RegistersTheCardsWithKnownIdsInOrder)
{
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, RGB_FUSION2_ROWS));
    // The sum stays 103 when a card moves from the list of bare names to the table because its ids
    // became known; it changes when a card is added or lost.
    EXPECT_EQ(RGB_FUSION2_GPU_ROW_COUNT + RGB_FUSION2_GPU_NAMES_WITHOUT_IDS_COUNT, 103u);
}

// 2489:405A is in both families' tables: the first generation's probe goes
// to 0x32, this family's to 0x32 and 0x62, and the chip at 0x62 is the one.
TEST_F(BothFusionFamiliesTest, CardInBothTablesIsProbedOncePerRow)
{
    SimulatedSMBus& bus = AddBus({.quick_command = false});
    SetGPUBusIds(bus, RGB_FUSION2_ROWS[5]);
    bus.Add<ScriptedChip>(0x62).Reply(Bytes("ab 12 00 00"));

    RunPass();

    EXPECT_EQ(ControllerNames(), Lines{"Gigabyte GeForce RTX 3060 Ti GAMING OC LHR"});
    Lines log = bus.Log();
    auto  count = [&](const std::string& line) { return std::count(log.begin(), log.end(), line); };
    EXPECT_EQ(count("32 W byte ab !"), 1);
    EXPECT_EQ(count("32 W i2c n=8 ab 00 00 00 00 00 00 00 !"), 1);
    EXPECT_EQ(count("62 W i2c n=8 ab 00 00 00 00 00 00 00"), 1);
    // The writes counted above make up three of the five lines, so a repeated probe of either
    // address shows up in the total.
    EXPECT_EQ(log.size(), 5u) << "each probe's read too";
}

// An answer counts if its first byte echoes 0xAB and at least one of the other three is different:
// ab ab ab 00 is accepted, ab ab ab ab is not. A refusal leaves one Debug line with the four
// bytes, which are printed as zeros after a failed read.
TEST(RGBFusion2GPU, ProbeAnswers)
{
    struct Case
    {
        const char*          what;
        std::vector<uint8_t> reply;   // empty: the read fails
        bool                 built;
        const char*          read_line;
        const char*          logged;   // the end of the Debug line, or none
    } cases[] = {
        {"echo and version", Bytes("ab 10 00 00"), true, "66 R i2c n=4 -> n=4 ab 10 00 00", nullptr},
        {"echo with one other byte", Bytes("ab ab ab 00"), true, "66 R i2c n=4 -> n=4 ab ab ab 00", nullptr},
        {"nothing but echoes", Bytes("ab ab ab ab"), false, "66 R i2c n=4 -> n=4 ab ab ab ab",
         "received: 0xAB 0xAB 0xAB 0xAB"},
        {"no echo", Bytes("00 10 00 00"), false, "66 R i2c n=4 -> n=4 00 10 00 00", "received: 0x00 0x10 0x00 0x00"},
        {"failed read", {}, false, "66 R i2c n=4 !", "received: 0x00 0x00 0x00 0x00"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard     card(CARD);
        LogRecorder log;
        card.bus.Add<ScriptedChip>(0x66).Reply(c.reply);
        EXPECT_EQ(card.Detect(DetectGigabyteRGBFusion2GPUControllers, 0x66), c.built);
        // The extra parentheses keep the preprocessor from taking the comma inside the braces as
        // the end of a macro argument.
        EXPECT_EQ(card.bus.Log(), (Lines{PROBE_WRITE, c.read_line}));
        Lines debug = log.Texts(LL_DEBUG);
        if(c.logged)
        {
            ASSERT_EQ(debug.size(), 1u);
            EXPECT_EQ(debug[0], std::string("[Gigabyte RGB Fusion2 GPU] at address 0x66 invalid. Expected 0xAB [0x*] "
                                            "but ")
                                    + c.logged);
        }
        else
        {
            EXPECT_EQ(debug, Lines{});
        }
    }
}

// On a monitor line the card's address can hold an EDID EEPROM: it is read,
// never written; a lighting chip there is still found.
TEST(RGBFusion2GPU, EdidEepromAtTheChipAddressGetsNoProbe)
{
    const I2CPCIRegistration& row = RGB_FUSION2_ROWS[0];   // chip at 0x50
    {
        SCOPED_TRACE("EDID header");
        I2CCard           card(row);
        LogRecorder       log;
        RegisterFileChip& eeprom = card.bus.Add<RegisterFileChip>(0x50);
        std::memcpy(eeprom.regs, EDID_HEADER, sizeof(EDID_HEADER));
        // The first byte behind the header, which is eight bytes long in an EDID; it must be
        // unchanged after detection.
        eeprom.regs[8] = 0x4C;
        EXPECT_FALSE(card.Detect(DetectGigabyteRGBFusion2GPUControllers, 0x50));
        // The check reads the header one byte at a time, so an EDID shows one read per header byte
        // and then nothing more.
        Lines expected;
        for(uint8_t offset = 0; offset < sizeof(EDID_HEADER); offset++)
        {
            char line[32];
            std::snprintf(line, sizeof(line), "50 R byte_data %02x -> %02x", offset, EDID_HEADER[offset]);
            expected.push_back(line);
        }
        EXPECT_EQ(card.bus.Log(), expected);
        EXPECT_EQ(eeprom.regs[8], 0x4C);
        EXPECT_EQ(log.Texts(LL_DEBUG),
                  Lines{"[Gigabyte RGB Fusion2 GPU] at address 0x50 holds an EDID header: not probed"});
    }
    {
        SCOPED_TRACE("lighting chip");
        I2CCard card(row);
        // Two replies for two reads: the 0xAB at offset 0 already differs from an EDID header,
        // which begins with 0x00, and ends the check after one byte. The second reply then answers
        // the probe.
        card.bus.Add<ScriptedChip>(0x50).Reply(Bytes("ab")).Reply(Bytes("ab 10 00 00"));
        EXPECT_TRUE(card.Detect(DetectGigabyteRGBFusion2GPUControllers, 0x50));
        EXPECT_EQ(card.bus.Log(), (Lines{"50 R byte_data 00 -> ab", "50 W i2c n=8 ab 00 00 00 00 00 00 00",
                                         "50 R i2c n=4 -> n=4 ab 10 00 00"}));
    }
}

// The detector goes by the name of the AMD bus. "AMD ADL" is accepted but "Card AMD ADL" is not,
// so having the text somewhere in the name is not enough. A probed bus shows two transfers, the
// write and the read; a bus passed over shows none, and neither leaves a Debug line.
TEST(RGBFusion2GPU, AmdCardsAreProbedOnlyOnTheirOemLines)
{
    struct Case
    {
        const char* bus_name;
        bool        probed;
    } cases[] = {
        {"AMDGPU i2c bit bus OEM 0x97 on card 1", true},
        {"AMDGPU DM i2c OEM bus", true},
        {"AMD ADL", true},
        {"Card AMD ADL", false},
        {"AMDGPU DM i2c hw bus 0", false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.bus_name);
        I2CCard     card(AMD_CARD, c.bus_name);
        LogRecorder log;
        card.bus.Add<ScriptedChip>(0x62).Reply(Bytes("ab 11 00 00"));
        EXPECT_EQ(card.Detect(DetectGigabyteRGBFusion2GPUControllers, 0x62), c.probed);
        EXPECT_EQ(card.bus.Log().size(), c.probed ? 2u : 0u);
        EXPECT_EQ(log.Count(LL_DEBUG), 0u);
    }
}

// ZoneConfig takes brightness, speed, colours and, for the modes with several, their number. The
// 88 packet holds mode, speed, brightness, colour count and zone + 1: in the first case 02 03 63
// 00 01, where 0x63 = 99 although 40 was asked for. Gradient and tricolour send the count 08
// although one and three colours are given, while the colour shift sends the 3 it was given.
TEST(RGBFusion2GPU, ModePacketsByMode)
{
    struct Case
    {
        const char*              what;
        uint8_t                  zone;
        uint8_t                  mode;
        RGBFusion2GPUZoneConfig  config;
        // The colour register depends on the zone: B0 carries zones 0 and 1 together, B1 belongs
        // to zone 2, and zones 3 and 4 use 40 with zone + 1 behind the colour. Modes 6 and 11
        // instead fill four registers from 0xB0 + 4 * zone, two colours in each: zone 4 gives 0xB0
        // + 16 = 0xC0 up to 0xC3. An empty list stands for a refused mode.
        std::vector<std::string> packets;
    } cases[] = {
        {"pulse runs at brightness 99, zone 0 sends the pair", 0, 2, ZoneConfig(40, 3, {RED}),
         {"88 02 03 63 00 01 00 00", "b0 02 ff 00 00 00 00 00"}},
        {"zone 1 shares the pair packet", 1, 1, ZoneConfig(50, 0, {GREEN}),
         {"88 01 00 32 00 02 00 00", "b0 01 00 00 00 00 ff 00"}},
        {"zone 2 has its own register", 2, 4, ZoneConfig(50, 1, {BLUE}),
         {"88 04 01 32 00 03 00 00", "b1 04 00 00 ff 00 00 00"}},
        {"zone 4 takes a single colour", 4, 1, ZoneConfig(99, 0, {ToRGBColor(0x11, 0x22, 0x33)}),
         {"88 01 00 63 00 05 00 00", "40 11 22 33 05 00 00 00"}},
        {"gradient marks eight colours", 3, 5, ZoneConfig(10, 2, {RED}),
         {"88 05 02 0a 08 04 00 00", "40 ff 00 00 04 00 00 00"}},
        {"colour cycle sends the mode alone", 0, 3, ZoneConfig(99, 5, {RED}), {"88 03 05 63 00 01 00 00"}},
        {"colour shift: count and the zone's colour blocks", 2, 6, ZoneConfig(99, 2, {RED, GREEN, BLUE}, 3),
         {"88 06 02 63 03 03 00 00", "b8 06 ff 00 00 00 ff 00", "b9 06 00 00 ff 00 00 00",
          "ba 06 00 00 00 00 00 00", "bb 06 00 00 00 00 00 00"}},
        {"tricolour on zone 4 ends at 0xC3", 4, 11, ZoneConfig(99, 2, {RED, GREEN, BLUE}, 3),
         {"88 0b 02 63 08 05 00 00", "c0 0b ff 00 00 00 ff 00", "c1 0b 00 00 ff 00 00 00",
          "c2 0b 00 00 00 00 00 00", "c3 0b 00 00 00 00 00 00"}},
        {"mode 0 is refused", 0, 0, ZoneConfig(99, 2, {RED}), {}},
        {"mode 9 is refused", 0, 9, ZoneConfig(99, 2, {RED}), {}},
        {"mode 10 is refused", 0, 10, ZoneConfig(99, 2, {RED}), {}},
        {"mode 12 is refused", 0, 12, ZoneConfig(99, 2, {RED}), {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ChipOnBus   chip;
        LogRecorder log;
        chip.controller.SetMode(c.zone, c.mode, c.config);
        EXPECT_EQ(chip.bus.Log(), Packets(0x66, c.packets));
        char refused[40];
        std::snprintf(refused, sizeof(refused), "[fusion2 gpu] Mode %02d not found", c.mode);
        // The trace must occur once for a refused mode and not at all for an accepted one.
        EXPECT_EQ(log.Count(LL_TRACE, refused), c.packets.empty() ? 1u : 0u);
    }
}

// Zones 0 and 1 go out together from what each zone was last given; the
// colour blocks and the colour cycle leave that alone.
TEST(RGBFusion2GPU, ZonePairCarriesStoredColours)
{
    ChipOnBus chip;
    // Mode 1 stores green for zone 1; the colour shift and the colour cycle then get blue. If
    // either stored it, the last packet would end in 00 00 ff in place of 00 ff 00.
    chip.controller.SetMode(1, 1, ZoneConfig(99, 0, {GREEN}));
    chip.controller.SetMode(1, 6, ZoneConfig(99, 0, {BLUE}, 1));
    chip.controller.SetMode(1, 3, ZoneConfig(99, 0, {BLUE}));
    chip.bus.ClearLog();
    chip.controller.SetMode(0, 1, ZoneConfig(99, 0, {RED}));
    EXPECT_EQ(chip.bus.Log(), Packets(0x66, {"88 01 00 63 00 01 00 00", "b0 01 ff 00 00 00 ff 00"}));
}

// Zone 1 has had no colour yet when zone 0's pair packet goes out: it is
// black, whatever the memory the controller was built in held.
TEST(RGBFusion2GPU, UnsetZoneColourGoesOutBlack)
{
    SimulatedSMBus bus({.quick_command = false});
    bus.Add<ScriptedChip>(0x66);
    // The controller is built with placement new in memory filled with 0xA5. A colour member left
    // without a value would then send a5 a5 a5 for zone 1, where ordinary memory might happen to
    // be zero and hide it. alignas is required, as a plain byte array need not be aligned for the
    // class.
    alignas(RGBFusion2GPUController) unsigned char storage[sizeof(RGBFusion2GPUController)];
    std::memset(storage, 0xA5, sizeof(storage));
    auto* controller = new(storage) RGBFusion2GPUController(&bus, 0x66, "Card");
    controller->SetMode(0, 1, ZoneConfig(99, 0, {RED}));
    EXPECT_EQ(bus.Log(), Packets(0x66, {"88 01 00 63 00 01 00 00", "b0 01 ff 00 00 00 00 00"}));
    // Placement new is not paired with a delete, so the destructor must be called by hand, while
    // bus still exists.
    controller->~RGBFusion2GPUController();
}

TEST(RGBFusion2GPU, SaveAndLocation)
{
    ChipOnBus chip;
    chip.controller.SaveSettings();
    EXPECT_EQ(chip.bus.Log(), Packets(0x66, {"aa 00 00 00 00 00 00 00"}));
    EXPECT_EQ(chip.controller.GetDeviceName(), "Card");
}

TEST(RGBFusion2GPU, AdapterIdentityModesAndZones)
{
    I2CCard                      card(CARD);
    RGBController_RGBFusion2GPU& d = *Build(card);
    EXPECT_EQ(card.bus.Log(), Lines{});
    EXPECT_EQ(d.GetName(), "Card");
    EXPECT_EQ(d.GetVendor(), "Gigabyte");
    EXPECT_EQ(d.GetDescription(), "Gigabyte RGB Fusion 2 GPU Device");
    EXPECT_EQ(d.GetLocation(), "I2C: NVIDIA i2c bus, address 0x66");
    EXPECT_EQ(d.GetDeviceType(), DEVICE_TYPE_GPU);

    // The number after the name is the mode byte that reaches the chip, for example 11 as 0b for
    // Tricolor. Pulse has 0x121 where Flash has 0x131: the missing bit 0x10 is the brightness
    // flag, in line with the fixed 99 that the controller sends for Pulse.
    const ModeRow rows[] = {
        {"Direct", 1, 0x130, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Pulse", 2, 0x121, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 5, 2},
        {"Flash", 4, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 5, 2},
        {"Double Flash", 8, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 5, 2},
        {"Color Cycle", 3, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 5, 2},
        {"Gradient", 5, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 5, 2},
        {"Wave", 7, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 5, 2},
        {"Color Shift", 6, 0x151, 1, 8, 8, MODE_COLORS_MODE_SPECIFIC, 0, 0, 5, 2},
        {"Tricolor", 11, 0x151, 1, 3, 3, MODE_COLORS_MODE_SPECIFIC, 0, 0, 5, 2},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(d.modes, rows));
    ExpectBrightnessRanges(d.modes, 0, 99, 99);    // Pulse too, without the brightness flag
    ASSERT_EQ(d.zones.size(), 5u);
    ASSERT_EQ(d.leds.size(), 5u);
    for(size_t i = 0; i < 5; i++)
    {
        std::string zone_name = "GPU zone " + std::to_string(i + 1);
        EXPECT_EQ(d.zones[i].name, zone_name);
        EXPECT_EQ(d.zones[i].type, ZONE_TYPE_SINGLE);
        EXPECT_EQ(d.zones[i].leds_count, 1u);
        EXPECT_EQ(d.leds[i].name, zone_name);
    }
}

// Every update writes the five zones in order, zone i with device colour i.
TEST(RGBFusion2GPU, AdapterWritesFiveZonesPerUpdate)
{
    I2CCard                      card(CARD);
    RGBController_RGBFusion2GPU& d = *Build(card);
    const rgb_color              c[] = {ToRGBColor(0x01, 0x02, 0x03), ToRGBColor(0x11, 0x12, 0x13),
                                        ToRGBColor(0x21, 0x22, 0x23), ToRGBColor(0x31, 0x32, 0x33),
                                        ToRGBColor(0x41, 0x42, 0x43)};
    // Two packets per zone, mode and then colour, ten lines in all. Indexes 0 and 1 are zone 0,
    // indexes 8 and 9 are zone 4; the changed line and the Wave checks below rely on this.
    const Lines direct = Packets(0x66, {"88 01 00 63 00 01 00 00", "b0 01 01 02 03 00 00 00",
                                        "88 01 00 63 00 02 00 00", "b0 01 01 02 03 11 12 13",
                                        "88 01 00 63 00 03 00 00", "b1 01 21 22 23 00 00 00",
                                        "88 01 00 63 00 04 00 00", "40 31 32 33 04 00 00 00",
                                        "88 01 00 63 00 05 00 00", "40 41 42 43 05 00 00 00"});
    // The first update: zone 1 has no colour yet when zone 0's pair goes out.
    EXPECT_EQ(card.Traffic([&](RGBController& dev) {
        for(uint32_t i = 0; i < 5; i++)
        {
            dev.SetColor(i, c[i]);
        }
        dev.UpdateLEDs();
    }),
              direct);

    // From the second update on, zone 1's colour is remembered, so index 1 is the only line to
    // change. Updating zone 2 or LED 3 alone still rewrites all five zones.
    Lines again = direct;
    again[1]    = "66 W i2c n=8 b0 01 01 02 03 11 12 13";
    LogRecorder log;
    EXPECT_EQ(card.Traffic([](RGBController& dev) { dev.UpdateZoneLEDs(2); }), again);
    EXPECT_EQ(card.Traffic([](RGBController& dev) { dev.UpdateSingleLED(3); }), again);
    EXPECT_EQ(log.Texts(LL_TRACE, "[Card] Update"), (Lines{"[Card] Update zone #2", "[Card] Update single led : 3"}));

    int   wave       = ModeIndex(d, "Wave");
    Lines wave_lines = card.SelectMode(wave);
    // Indexes 0 and 9 are read next, so a wrong size has to end the test here. Wave declares no
    // colours but sends a colour packet for each zone, unlike Color Cycle, whose mode packet goes
    // alone.
    ASSERT_EQ(wave_lines.size(), 10u);
    EXPECT_EQ(wave_lines[0], "66 W i2c n=8 88 07 02 63 00 01 00 00");
    EXPECT_EQ(wave_lines[9], "66 W i2c n=8 40 41 42 43 05 00 00 00") << "the LED colour still goes in slot 0";
    EXPECT_EQ(log.Texts(LL_TRACE, "Switching"), Lines{"[Card] Switching to mode Wave @ brightness 99 and speed 2"});
}

TEST(RGBFusion2GPU, AdapterColourShiftSendsTheModeColoursToEveryZone)
{
    I2CCard                      card(CARD);
    RGBController_RGBFusion2GPU& d     = *Build(card);
    int                          shift = ModeIndex(d, "Color Shift");
    d.SetModeColorsCount(shift, 3);
    d.SetModeColor(shift, 0, ToRGBColor(0x11, 0x22, 0x33));
    d.SetModeColor(shift, 1, ToRGBColor(0x44, 0x55, 0x66));
    d.SetModeColor(shift, 2, ToRGBColor(0x77, 0x88, 0x99));
    // LED colours that must not appear in the traffic: in this mode the adapter hands on the
    // mode's own colours.
    d.SetAllColors(ToRGBColor(0x10, 0x20, 0x30));

    Lines expected;
    for(uint8_t zone = 0; zone < 5; zone++)
    {
        char mode_packet[32];
        std::snprintf(mode_packet, sizeof(mode_packet), "88 06 02 63 03 %02x 00 00", zone + 1);
        std::vector<std::string> packets = {mode_packet};
        const char* const        blocks[] = {"11 22 33 44 55 66", "77 88 99 00 00 00", "00 00 00 00 00 00",
                                             "00 00 00 00 00 00"};
        // Each zone has four registers with two colours apiece: zone 3 with k = 1 gives 0xB0 + 12
        // + 1 = 0xBD, holding 77 88 99 and black. Slots past the third colour are sent as zeros,
        // and the five zones make 5 * (1 + 4) = 25 lines.
        for(uint8_t k = 0; k < 4; k++)
        {
            char block[32];
            std::snprintf(block, sizeof(block), "%02x 06 %s", 0xB0 + 4 * zone + k, blocks[k]);
            packets.push_back(block);
        }
        Lines zone_lines = Packets(0x66, packets);
        expected.insert(expected.end(), zone_lines.begin(), zone_lines.end());
    }
    EXPECT_EQ(card.SelectMode(shift), expected);
}

TEST(RGBFusion2GPU, AdapterSaveSendsOnlyTheSavePacket)
{
    I2CCard                      card(CARD);
    RGBController_RGBFusion2GPU& d = *Build(card);
    // Selecting a mode first gives the adapter something it could send again; the save must not
    // repeat it.
    card.SelectMode(ModeIndex(d, "Color Cycle"));
    EXPECT_EQ(card.Traffic([](RGBController& dev) { dev.SaveMode(); }), Packets(0x66, {"aa 00 00 00 00 00 00 00"}));
}
