/*
 * Tests two controllers for MSI graphics cards, each with its own register map, on a simulated I2C
 * bus with the chip at address 0x68. Build places the chip and its registers on the bus and runs
 * detection, and the tests then compare the bus log of an action with the expected writes. The
 * first map reads its state back from the card, while the second starts from fixed defaults and
 * pauses after each write. Tests that depend on time use a fake clock, so rate limits and pauses
 * are checked without waiting. The remaining tests cover registration, which buses are probed, and
 * logging of failed writes.
 */
#include "FakeClock.h"
#include "I2CCardTraffic.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "TimedBusLog.h"

#include "Controllers/MSIGPUController/MSIGPUControllerDetect.h"
#include "Controllers/MSIGPUController/MSIGPUv2Controller/MSIGPUv2Controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
// Columns after the name are vendor, device, subsystem vendor, subsystem device and chip address.
// One name may need several rows, as the RTX 2060 does, since the ids differ between boards.
const I2CPCIRegistration MSI_ROWS[] = {
    {"MSI GeForce RTX 2060 Gaming Z", 0x10DE, 0x1E89, 0x1462, 0x3752, 0x68},
    {"MSI GeForce RTX 2060 Gaming Z", 0x10DE, 0x1F08, 0x1462, 0x3752, 0x68},
    {"MSI GeForce RTX 2060 Gaming Z", 0x10DE, 0x1F08, 0x1462, 0x3754, 0x68},
    {"MSI GeForce RTX 3090 Suprim X", 0x10DE, 0x2204, 0x1462, 0x3882, 0x68},
    {"MSI Radeon RX 5600 XT Gaming X", 0x1002, 0x731F, 0x1462, 0xC810, 0x68},
    {"MSI Radeon RX 6950 XT Gaming X Trio", 0x1002, 0x73BF, 0x1462, 0x3955, 0x68},
    {"MSI Radeon RX 6950 XT Gaming X Trio", 0x1002, 0x73A5, 0x1462, 0x3955, 0x68},
    {"MSI GeForce RTX 4060 Ti 16GB Gaming X Slim White", 0x10DE, 0x2805, 0x1462, 0x5171, 0x68},
    {"MSI GeForce RTX 4080 Gaming X Slim White", 0x10DE, 0x2704, 0x1462, 0x511A, 0x68},
    {"MSI GeForce RTX 5090 VANGUARD SOC", 0x10DE, 0x2B85, 0x1462, 0x5302, 0x68},
};
// These references pick rows by position, so a row inserted above them in MSI_ROWS makes them
// point at other cards.
const I2CPCIRegistration& RTX_3090   = MSI_ROWS[3];
const I2CPCIRegistration& RX_5600    = MSI_ROWS[4];
const I2CPCIRegistration& RTX_4080   = MSI_ROWS[8];   // 0x2704/0x511A: no "Stack", "Rhythm"
const I2CPCIRegistration& RTX_5090   = MSI_ROWS[9];   // extended modes
// Not a row of MSI_ROWS. The second-map tests use it as a card with the usual 18 modes and no
// extended ones.
const I2CPCIRegistration  RTX_4070_X = {"MSI GeForce RTX 4070 Gaming X Trio", 0x10DE, 0x2786, 0x1462, 0x5100, 0x68};

constexpr uint8_t ADDR = 0x68;

using Detect = DetectedControllers (*)(i2c_smbus_interface*, uint8_t, const std::string&);

// A card with the chip at 0x68 holding `regs`.
void Build(I2CCard& card, Detect detect, const std::map<uint8_t, uint8_t>& regs = {})
{
    // The chip has to be on the bus before detection runs, because detection probes the address. A
    // failed assertion returns just from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE before they touch card.device.
    ChipWith(card.bus, ADDR, regs);
    ASSERT_TRUE(card.Detect(detect, ADDR));
}

// Cuts the leading "68 ", so "68 W byte_data 26 00" becomes "W byte_data 26 00". Nothing is
// filtered out: an unexpected read stays in the list and fails the comparison.
std::vector<std::string> Writes(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for(const std::string& line : lines)
    {
        out.push_back(line.substr(3));   // without the address
    }
    return out;
}

// ModeIndex gives a negative number for an unknown name, so use this just for modes the card is
// known to have.
mode& Mode(RGBController& d, const char* name)
{
    return d.modes[ModeIndex(d, name)];
}

using MSIRegistrationTest = I2CFamilyDetectionTest<&DetectMSIGPUControllers, &DetectMSIGPUv2Controllers>;
}

TEST_F(MSIRegistrationTest, RegistersTheCardsWithKnownIdsInOrder)
{
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, MSI_ROWS));
    // Each total adds the rows that have ids to the names that have none, so an entry lost from
    // either list changes the sum.
    EXPECT_EQ(MSI_GPU_ROW_COUNT + MSI_GPU_NAMES_WITHOUT_IDS_COUNT, 83u);
    EXPECT_EQ(MSI_GPU_V2_ROW_COUNT + MSI_GPU_V2_NAMES_WITHOUT_IDS_COUNT, 47u);
}

TEST(MSIGPU, BusTestsAndTheReceiveByte)
{
    // v1 and v2 say whether each map finds a device, and the probed flags whether it touched the
    // bus to find out. NVIDIA lines need port 1, while the Intel line passes on port 0. A refused
    // bus must see no traffic, not even the receive byte.
    struct Case
    {
        const char* what;
        uint16_t    vendor;
        int         port;
        const char* bus_name;
        bool        chip;
        bool        v1, v2;
        bool        probed_v1, probed_v2;   // the receive byte went out
    } cases[] = {
        {"NVIDIA port 1", 0x10DE, 1, "NVIDIA i2c bus", true, true, true, true, true},
        {"NVIDIA port 0", 0x10DE, 0, "NVIDIA i2c bus", true, false, false, false, false},
        {"NVIDIA line without the chip", 0x10DE, 1, "NVIDIA i2c bus", false, false, false, true, true},
        {"AMD OEM line with more after the name", 0x1002, 1, "AMDGPU i2c bit bus OEM 0x97 card0", true, true, true, true,
         true},
        // The second map has no bus-name test.
        {"AMD display line", 0x1002, 1, "AMDGPU DM aux hw bus 0", true, false, true, false, true},
        {"other vendor", 0x8086, 0, "i915 gmbus", true, true, true, true, true},
    };
    for(const Case& c : cases)
    {
        for(bool second : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (second ? ", second map" : ", first map"));
            I2CCard card(second ? RTX_4080 : RTX_3090, c.bus_name);
            // The row gives the card its ids, then the case's vendor and port replace those
            // values, so one card serves every bus in the table.
            card.bus.pci_vendor = c.vendor;
            card.bus.port_id    = c.port;
            if(c.chip)
            {
                ChipWith(card.bus, ADDR, {});
            }
            EXPECT_EQ(card.Detect(second ? DetectMSIGPUv2Controllers : DetectMSIGPUControllers, ADDR),
                      second ? c.v2 : c.v1);
            std::vector<std::string> log = card.bus.Log();
            if(second ? c.probed_v2 : c.probed_v1)
            {
                // Must be fatal, since the next check reads log[0]. There "->" precedes the value
                // received, and "!" marks an operation that failed.
                ASSERT_FALSE(log.empty());
                EXPECT_EQ(log[0], c.chip ? "68 R byte -> 00" : "68 R byte !");
            }
            else
            {
                EXPECT_TRUE(log.empty());
            }
            // The second map reads nothing back and writes nothing when built.
            if(second && card.device)
            {
                EXPECT_EQ(log.size(), 1u);
            }
        }
    }
}

namespace
{
using MSIPassTest = I2CFamilyDetectionTest<&DetectMSIGPUControllers, &DetectMSIGPUv2Controllers>;
}

// Every kernel adapter of a card carries its ids and port 1: one device, on
// the adapter where the chip answers, and nothing written to the other.
TEST_F(MSIPassTest, OneDeviceForACardWithTwoAdapters)
{
    std::vector<SimulatedSMBus*> monitor_lines;
    for(const I2CPCIRegistration* row : {&RTX_3090, &RTX_4080})
    {
        // Neither adapter offers the quick command, so the chip has to be found with the receive
        // byte.
        SimulatedSMBus& monitor_line = AddBus({.quick_command = false});
        SimulatedSMBus& lighting     = AddBus({.quick_command = false});
        SetGPUBusIds(monitor_line, *row);
        SetGPUBusIds(lighting, *row);
        ChipWith(lighting, ADDR, {});
        // The pointers are used after the pass, so the buses must keep their addresses while more
        // are added.
        monitor_lines.push_back(&monitor_line);
    }
    RunPass();
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{RTX_3090.name, RTX_4080.name}));
    for(SimulatedSMBus* line : monitor_lines)
    {
        // One failed receive byte means a single probe per line, although both maps are
        // registered, and no write to an adapter that has no chip.
        EXPECT_EQ(line->Log(), std::vector<std::string>{"68 R byte !"});
    }
}

TEST(MSIGPU, FirstMapReadsTheCardBack)
{
    // Register 0x22 holds the mode, 0x38 the speed code and 0x36 the brightness in steps of 20.
    // Code 2 is speed 1 and code 1 is speed 2, so a higher speed has a lower code, and an unlisted
    // code gives speed 0. Brightness 60 reads back as 60 / 20 = 3. An unknown mode value falls
    // back to "Direct".
    struct Case
    {
        const char*                what;
        std::map<uint8_t, uint8_t> regs;
        bool                       reads_fail;
        const char*                mode;
        unsigned                   speed, brightness;
    } cases[] = {
        {"speed code 2, brightness 100", {{0x22, 8}, {0x38, 2}, {0x36, 100}}, false, "Rainbow", 1, 5},
        {"speed code 3 is not in the table", {{0x22, 4}, {0x38, 3}, {0x36, 40}}, false, "Breathing", 0, 2},
        {"speed code 1", {{0x22, 20}, {0x38, 1}, {0x36, 60}}, false, "Fadein", 2, 3},
        {"unknown mode", {{0x22, 0x7F}, {0x38, 4}}, false, "Direct", 0, 0},
        {"every read fails", {}, true, "Direct", 0, 12},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard card(RTX_3090);
        std::map<uint8_t, uint8_t> regs = c.regs;
        // The insert adds the nine colour bytes and leaves the registers of the case as they are.
        // Each colour is stored red first: 0x11, 0x12, 0x13 from 0x30 on become 0x131211.
        regs.insert({{0x30, 0x11}, {0x31, 0x12}, {0x32, 0x13}, {0x27, 0x21}, {0x28, 0x22}, {0x29, 0x23},
                     {0x2A, 0x31}, {0x2B, 0x32}, {0x2C, 0x33}});
        if(c.reads_fail)
        {
            // Twelve failures cover the mode, speed and brightness registers plus nine colour
            // bytes. They are queued before Build because detection itself does the reading. The
            // probe is a receive byte, not a byte-data read, so the device is still found.
            card.bus.FailNext(SimOp::ByteData, 12);
        }
        ASSERT_NO_FATAL_FAILURE(Build(card, DetectMSIGPUControllers, regs));
        RGBController& d = *card.device;
        EXPECT_EQ(d.modes[d.active_mode].name, c.mode);
        EXPECT_EQ(d.modes[d.active_mode].speed, c.speed);
        EXPECT_EQ(d.modes[d.active_mode].brightness, c.brightness);
        // A failed read shows up as 0xFF. That makes the colours white and the brightness 255 / 20
        // = 12, which is above the usual maximum of 5.
        std::vector<rgb_color> colours = c.reads_fail ? std::vector<rgb_color>(3, 0xFFFFFF)
                                                      : std::vector<rgb_color>{0x131211, 0x232221, 0x333231};
        EXPECT_EQ(d.colors, colours);
    }
}

TEST(MSIGPU, FirstMapIdentityModesAndZone)
{
    // This AMD bus name passes the first map's name test, so the card is detected.
    I2CCard card(RX_5600, "AMD ADL 0");
    ASSERT_NO_FATAL_FAILURE(Build(card, DetectMSIGPUControllers));
    RGBController& d = *card.device;
    EXPECT_EQ(d.GetVendor(), "MSI");
    EXPECT_EQ(d.GetDescription(), "Test Card");
    EXPECT_EQ(d.GetLocation(), "I2C: AMD ADL 0, address 0x68");
    // The number after the name is what goes into register 0x22, in decimal here and in hex in the
    // logs: "Direct" is 19, or 13 in a write. The speeds run from 0 to 2 and start at 1, except
    // for "Doubleflashing", which starts at 0.
    const ModeRow modes[] = {
        {"Direct", 19, 0x130, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Rainbow", 8, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 2, 1},
        {"Raindrop", 26, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Magic", 7, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 2, 1},
        {"Patrolling", 5, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Streaming", 6, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 2, 1},
        {"Lightning", 21, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 2, 1},
        {"Wave", 31, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Meteor", 22, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Stack", 13, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Rhythm", 11, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Flowing", 9, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Whirling", 15, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Twisting", 17, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Laminating", 29, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Fadein", 20, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Breathing", 4, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Flashing", 2, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 1},
        {"Doubleflashing", 3, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 2, 0},
        {"Off", 1, 0x100, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(d.modes, modes);
    // The active "Direct" took the card's brightness, 0 on this card.
    const BrightnessRow brightness[] = {{0, 5, 0}, {0, 5, 5}, {0, 5, 5}, {0, 5, 5}, {0, 5, 5}, {0, 5, 5}, {0, 5, 5},
                                        {0, 5, 5}, {0, 5, 5}, {0, 5, 5}, {0, 5, 5}, {0, 5, 5}, {0, 5, 5}, {0, 5, 5},
                                        {0, 5, 5}, {0, 5, 5}, {0, 5, 5}, {0, 5, 5}, {0, 5, 5}, {0, 0, 0}};
    ExpectModeBrightness(d.modes, brightness);
    // Fatal, because the next line reads zones[0].
    ASSERT_EQ(d.zones.size(), 1u);
    EXPECT_EQ(d.zones[0].leds_count, 3u);
    EXPECT_EQ(d.leds[2].name, "Color 3");
}

TEST(MSIGPU, FirstMapColourUpdatesByMode)
{
    // The active mode decides which LEDs are sent. "Direct" (19) writes LED 0 to registers 0x30 to
    // 0x32 and leaves out the other two, though all three colours change.
    struct Case
    {
        uint8_t                  mode;
        std::vector<std::string> writes;
    } cases[] = {
        {19, {"W byte_data 26 00", "W byte_data 30 11", "W byte_data 31 12", "W byte_data 32 13"}},
        // "Fadein" takes its colours from LEDs "Color 2" and "Color 3".
        {20,
         {"W byte_data 26 00", "W byte_data 27 21", "W byte_data 28 22", "W byte_data 29 23", "W byte_data 2a 31",
          "W byte_data 2b 32", "W byte_data 2c 33"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        FakeClock clock;
        I2CCard   card(RTX_3090);
        // Seeding register 0x22 makes the controller start in the mode under test, so no mode
        // change adds writes to the log.
        ASSERT_NO_FATAL_FAILURE(Build(card, DetectMSIGPUControllers, {{0x22, c.mode}}));
        auto send = [](RGBController& d) {
            d.colors = {0x131211, 0x232221, 0x333231};
            d.UpdateLEDs();
        };
        EXPECT_EQ(Writes(card.Traffic(send)), c.writes);
    }
}

TEST(MSIGPU, FirstMapDropsColourUpdatesWithin33Ms)
{
    FakeClock clock;
    I2CCard   card(RTX_3090);
    ASSERT_NO_FATAL_FAILURE(Build(card, DetectMSIGPUControllers, {{0x22, 19}}));
    // Gives the number of bus writes, four for a colour that goes out: register 0x26 and three
    // colour bytes.
    auto send = [&](rgb_color colour) { return card.SendColor(colour).size(); };
    EXPECT_EQ(send(0x010203), 4u);
    clock.Advance(std::chrono::milliseconds(20));
    EXPECT_EQ(send(0x040506), 0u);
    clock.Advance(std::chrono::milliseconds(13));
    EXPECT_EQ(send(0x040506), 0u);   // 33 ms: still dropped
    clock.Advance(std::chrono::milliseconds(1));
    // 34 ms after the colour that went out, updates pass again. Dropped updates don't restart the
    // wait, or this one, 1 ms after the last drop, would be lost too. UpdateLEDs sets no colour,
    // so 06 05 04 shows that the controller kept the dropped 0x040506.
    EXPECT_EQ(Writes(card.Traffic([](RGBController& d) { d.UpdateLEDs(); })),
              (std::vector<std::string>{"W byte_data 26 00", "W byte_data 30 06", "W byte_data 31 05",
                                        "W byte_data 32 04"}));
}

TEST(MSIGPU, FirstMapModeWrites)
{
    I2CCard card(RTX_3090);
    ASSERT_NO_FATAL_FAILURE(Build(card, DetectMSIGPUControllers));
    RGBController& d = *card.device;
    // Brightness and speed go out before the mode value. Brightness 5 is written as 5 * 20 = 100,
    // or 0x64, and speed 1 as code 2.
    EXPECT_EQ(Writes(card.SelectMode(ModeIndex(d, "Rainbow"))),
              (std::vector<std::string>{"W byte_data 36 64", "W byte_data 38 02", "W byte_data 22 08"}));
    // "Direct" has no speed, so 0x38 is skipped. Its brightness is the 0 read back from the empty
    // registers.
    EXPECT_EQ(Writes(card.SelectMode(ModeIndex(d, "Direct"))),
              (std::vector<std::string>{"W byte_data 36 00", "W byte_data 22 13"}));
    // Selecting "Off" sends nothing on the first map, while the second map writes 01 to register
    // 0x22 for it.
    EXPECT_TRUE(card.SelectMode(ModeIndex(d, "Off")).empty());
    // A speed beyond the table takes its last code.
    EXPECT_EQ(Writes(card.Traffic([](RGBController& dev) {
                  // The highest speed is 2, whose code is 1, so 7 gives the same write as 2.
                  dev.modes[ModeIndex(dev, "Magic")].speed = 7;
                  dev.SetActiveMode(ModeIndex(dev, "Magic"));
              })),
              (std::vector<std::string>{"W byte_data 36 64", "W byte_data 38 01", "W byte_data 22 07"}));
}

TEST(MSIGPU, SaveByMap)
{
    // Both maps save through register 0x3F but with different values, 1 on the first map and 0 on
    // the second.
    struct Case
    {
        const I2CPCIRegistration& row;
        Detect                    detect;
        const char*               save;
    } cases[] = {
        {RTX_3090, DetectMSIGPUControllers, "68 W byte_data 3f 01"},
        {RTX_4080, DetectMSIGPUv2Controllers, "68 W byte_data 3f 00"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.row.name);
        FakeClock clock;
        I2CCard   card(c.row);
        ASSERT_NO_FATAL_FAILURE(Build(card, c.detect));
        EXPECT_EQ(card.Traffic([](RGBController& d) { d.SaveMode(); }), std::vector<std::string>{c.save});
    }
}

TEST(MSIGPUv2, ModeSetByCard)
{
    // The row is held by value because two of the cards are made up in the table. For the RTX 4080
    // the key is 0x2704511A, while the swapped ids give 0x511A2704, which isn't listed, so that
    // card gets the usual 18 modes.
    struct Case
    {
        I2CPCIRegistration row;
        size_t             modes;
        bool               stack;
        bool               marquee;
    } cases[] = {
        {RTX_4080, 16, false, false},
        // The key is device << 16 | subsystem device: swapped ids are another card.
        {{"swapped", 0x10DE, 0x511A, 0x1462, 0x2704, 0x68}, 18, true, false},
        {{"same device, other sub-device", 0x10DE, 0x2704, 0x1462, 0x5110, 0x68}, 18, true, false},
        {RTX_4070_X, 18, true, false},
        {RTX_5090, 22, true, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.row.name);
        I2CCard card(c.row);
        ASSERT_NO_FATAL_FAILURE(Build(card, DetectMSIGPUv2Controllers));
        RGBController& d = *card.device;
        // The RTX 4080 has 16 modes because "Stack" and "Rhythm" are left out of the usual 18.
        EXPECT_EQ(d.modes.size(), c.modes);
        EXPECT_EQ(ModeIndex(d, "Stack") >= 0, c.stack);
        EXPECT_EQ(ModeIndex(d, "Marquee") >= 0, c.marquee);
        EXPECT_EQ(d.GetDescription(), "MSI GPU V2 Device");
        // The second map doesn't read the card, so a new device shows these defaults whatever the
        // chip holds.
        EXPECT_EQ(d.modes[d.active_mode].name, "Off");
        EXPECT_EQ(d.modes[d.active_mode].speed, 1u);
        EXPECT_EQ(d.modes[d.active_mode].brightness, 5u);
        // One device colour here, where the first map has three. Modes that need more keep a list
        // of their own.
        EXPECT_EQ(d.colors, std::vector<rgb_color>{0x0000FF});
        EXPECT_EQ(Mode(d, "Wave").colors, (std::vector<rgb_color>{0x0000FF, 0x00FF00, 0xFF0000}));
        EXPECT_EQ(Mode(d, "Breathing").colors, (std::vector<rgb_color>{0x0000FF, 0x00FF00}));
    }
}

TEST(MSIGPUv2, SequencesWithTheirPauses)
{
    // Most sequences start by writing 0x2E and then 1c to the mode register 0x22, and end by
    // writing the real mode there. "Wave" and "Rainbow Wave" write the direction to 0x46 before
    // that: 03 for left and 00 for right.
    struct Case
    {
        const char*               what;
        const I2CPCIRegistration& row;
        const char*                  mode_name;
        // Edits the mode before it is selected. A null function leaves the defaults in place.
        std::function<void(::mode&)> change;
        // Block writes carry blue first, so 0x332211 is sent as 33 22 11, whereas registers 0x30
        // to 0x32 take red first. With random colours an extended card sends "Rhythm" as 11 + 1 =
        // 0x0c.
        std::vector<std::string>  writes;   // 15 ms apart
    } cases[] = {
        {"Wave to the left", RTX_4070_X, "Wave", [](mode& m) { m.direction = MODE_DIRECTION_LEFT; },
         {"W byte_data 46 03", "W byte_data 2e 00", "W byte_data 22 1c", "W i2c_block 27 n=3 00 00 ff",
          "W i2c_block 28 n=3 00 ff 00", "W i2c_block 29 n=3 ff 00 00", "W byte_data 36 64", "W byte_data 38 02",
          "W byte_data 22 08"}},
        {"Rainbow Wave to the right", RTX_4070_X, "Rainbow Wave", [](mode& m) { m.direction = MODE_DIRECTION_RIGHT; },
         {"W byte_data 46 00", "W byte_data 2e 00", "W byte_data 22 1c", "W byte_data 36 64", "W byte_data 38 02",
          "W byte_data 22 08"}},
        {"Color Cycle", RTX_4070_X, "Color Cycle", nullptr,
         {"W byte_data 2e 00", "W byte_data 22 1c", "W byte_data 46 01", "W i2c_block 27 n=3 00 00 ff",
          "W i2c_block 28 n=3 00 ff 00", "W i2c_block 29 n=3 ff 00 00", "W byte_data 36 64", "W byte_data 38 02",
          "W byte_data 22 07"}},
        {"Patrolling sends the device colour", RTX_4070_X, "Patrolling", nullptr,
         {"W byte_data 2e 00", "W byte_data 22 1c", "W byte_data 30 ff", "W byte_data 31 00", "W byte_data 32 00",
          "W byte_data 36 64", "W byte_data 38 02", "W byte_data 22 05"}},
        // A one-colour list sends black for the colour it lacks.
        {"Breathing with one colour", RTX_4070_X, "Breathing", [](mode& m) { m.colors = {0x332211}; },
         {"W byte_data 2e 00", "W byte_data 22 1c", "W i2c_block 27 n=3 33 22 11", "W i2c_block 28 n=3 00 00 00",
          "W byte_data 36 64", "W byte_data 38 02", "W byte_data 22 04"}},
        {"speed beyond the table", RTX_4070_X, "Lightning", [](mode& m) { m.speed = 9; },
         {"W byte_data 2e 00", "W byte_data 22 1c", "W byte_data 36 64", "W byte_data 38 01", "W byte_data 22 15"}},
        {"Direct has no speed", RTX_4070_X, "Direct", nullptr,
         {"W byte_data 2e 00", "W byte_data 22 1c", "W byte_data 30 ff", "W byte_data 31 00", "W byte_data 32 00",
          "W byte_data 36 64", "W byte_data 22 13"}},
        {"Off", RTX_4070_X, "Off", nullptr, {"W byte_data 2e 00", "W byte_data 22 1c", "W byte_data 22 01"}},
        // Extended cards send a random-colour variant as value + 1.
        {"extended Rhythm, random colours", RTX_5090, "Rhythm", nullptr,
         {"W byte_data 2e 00", "W byte_data 22 1c", "W i2c_block 27 n=3 00 00 ff", "W byte_data 36 64",
          "W byte_data 38 02", "W byte_data 22 0c"}},
        {"extended Rhythm, per-LED colours", RTX_5090, "Rhythm", [](mode& m) { m.color_mode = MODE_COLORS_PER_LED; },
         {"W byte_data 2e 00", "W byte_data 22 1c", "W i2c_block 27 n=3 00 00 ff", "W byte_data 36 64",
          "W byte_data 38 02", "W byte_data 22 0b"}},
        {"extended Flowing, random colours", RTX_5090, "Flowing", [](mode& m) { m.color_mode = MODE_COLORS_RANDOM; },
         {"W byte_data 2e 00", "W byte_data 22 1c", "W byte_data 30 ff", "W byte_data 31 00", "W byte_data 32 00",
          "W byte_data 36 64", "W byte_data 38 02", "W byte_data 22 0a"}},
        {"Rhythm elsewhere", RTX_4070_X, "Rhythm", nullptr,
         {"W byte_data 2e 00", "W byte_data 22 1c", "W byte_data 30 ff", "W byte_data 31 00", "W byte_data 32 00",
          "W byte_data 36 64", "W byte_data 38 02", "W byte_data 22 0c"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeClock clock;
        I2CCard   card(c.row);
        ASSERT_NO_FATAL_FAILURE(Build(card, DetectMSIGPUv2Controllers));
        int index = ModeIndex(*card.device, c.mode_name);
        ASSERT_GE(index, 0);
        // Calling an empty std::function would throw.
        if(c.change)
        {
            c.change(card.device->modes[index]);
        }
        // Let earlier work finish before the log is attached, so that it holds nothing but the
        // writes of this mode.
        ASSERT_TRUE(WaitForDeviceIdle(*card.device));
        TimedBusLog timed(card.bus, clock);
        card.device->SetActiveMode(index);
        // Wait again, so that the whole sequence is on the bus before the lines are compared.
        ASSERT_TRUE(WaitForDeviceIdle(*card.device));
        std::vector<std::string> expected;
        for(size_t i = 0; i < c.writes.size(); i++)
        {
            // Write number i is due at 15 * i ms: the first at @0, the third at @30. The pause
            // therefore follows a write and doesn't precede it.
            expected.push_back("68 " + c.writes[i] + " @" + std::to_string(15 * i));
        }
        EXPECT_EQ(timed.Lines(), expected);
    }
}

TEST(MSIGPUv2, SingleLEDUpdatesSendNothingZoneUpdatesTheMode)
{
    FakeClock clock;
    I2CCard   card(RTX_4070_X);
    ASSERT_NO_FATAL_FAILURE(Build(card, DetectMSIGPUv2Controllers));
    EXPECT_TRUE(card.Traffic([](RGBController& d) { d.UpdateSingleLED(0); }).empty());
    // A zone update resends the whole active mode, which is still "Off" after detection, hence the
    // final 01.
    EXPECT_EQ(card.Traffic([](RGBController& d) { d.UpdateZoneLEDs(0); }),
              (std::vector<std::string>{"68 W byte_data 2e 00", "68 W byte_data 22 1c", "68 W byte_data 22 01"}));
}

TEST(MSIGPUv2, FailedWritesLogFiveWarningsAndEveryWritePauses)
{
    FakeClock          clock;
    SimulatedSMBus     bus({.quick_command = false});
    LogRecorder        log;
    MSIGPUv2Controller controller(&bus, ADDR, "card");
    // Seven failures, one for each of the six SetMode calls and one for the block write after
    // them.
    bus.FailNext(SimOp::Any, 7, -5);
    for(int i = 0; i < 6; i++)
    {
        controller.SetMode(0x1C);
    }
    controller.SetRGB1Block(0x11, 0x22, 0x33);
    // Register and block writes share one limit. The first five failures are logged, and the sixth
    // SetMode and the block write stay silent.
    EXPECT_EQ(log.Count(LL_WARNING), 5u);
    EXPECT_TRUE(log.Has(LL_WARNING, "[MSIGPUv2] register write failed dev=0x68 reg=0x22 val=0x1C result=-5"));
    // Seven sleeps for seven failed writes: an error doesn't shorten the gap before the next one.
    EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(7, std::chrono::milliseconds(15)));

    // The count is never reset: later writes still go out, and a later block failure stays silent.
    ChipWith(bus, ADDR, {});
    controller.SetRGB1Block(0x11, 0x22, 0x33);
    EXPECT_EQ(bus.Log().back(), "68 W i2c_block 27 n=3 33 22 11");
    bus.FailNext(SimOp::I2CBlockData, 1, -6);
    controller.SetRGB1Block(0x11, 0x22, 0x33);
    EXPECT_EQ(bus.Log().back(), "68 W i2c_block 27 n=3 33 22 11 !");
    EXPECT_EQ(log.Count(LL_WARNING), 5u);

    // The limit belongs to a controller object, not to the bus or the process, so a new one logs
    // its first failure again.
    MSIGPUv2Controller fresh(&bus, ADDR, "card");
    bus.FailNext(SimOp::I2CBlockData, 1, -6);
    fresh.SetRGB2Block(1, 2, 3);
    EXPECT_TRUE(log.Has(LL_WARNING, "[MSIGPUv2] block write failed dev=0x68 reg=0x28 len=3 result=-6"));
}
