/*
 * Checks how the SteelSeries headset and mouse mat detectors build their controllers and which HID
 * reports those controllers send. One test detects each device on a fake HID record and compares
 * its names, modes, zones, LEDs and mode rows with a table, and expects no traffic from detection
 * alone. The other two pass tables of TrafficCase to ExpectTrafficTable, where an action on the
 * controller is paired with the report lines it must cause, in order. Helpers build those lines
 * from byte offsets, so an expectation can be read as a report layout.
 */
#include "FakeClock.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "ModeRows.h"
#include "SteelSeriesTestSupport.h"

#include "Controllers/SteelSeriesController/SteelSeriesControllerDetect.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// The fake record is created under this path and the recorded traffic is looked up by it, so both
// sides have to use the same constant.
const char* const PATH = "/dev/hidraw73";
constexpr uint16_t VID  = STEELSERIES_TEST_VID;

// RED has only its first channel set. SOME has three different bytes, so swapped or dropped
// channels show up in the expected lines.
const rgb_color RED  = ToRGBColor(0xFF, 0x00, 0x00);
const rgb_color SOME = ToRGBColor(0x11, 0x22, 0x33);

FakeHid::VirtualDevice Headset(uint16_t pid, int interface)
{
    return HidRecord(PATH, VID, pid, interface, 0xFFC0, 0x0001);
}

// The Nova 3 effect report of one LED: the period, the entry count, the base
// colour and four-byte entries from offset 41.
std::string Nova3Effect(uint8_t led, uint16_t period, const std::vector<uint8_t>& base,
                        const std::vector<std::vector<uint8_t>>& entries, bool direct = false)
{
    // Byte 2 runs against the LED index: LED 0, which the device names Right, gets 0x01 and LED 1
    // gets 0x00. The period is stored low byte first, so 15000 (0x3A98) puts 0x98 at offset 13 and
    // 0x3A at offset 14.
    std::map<size_t, uint8_t> bytes = {{0, 0x06},
                                       {1, 0xAA},
                                       {2, static_cast<uint8_t>(led == 0 ? 0x01 : 0x00)},
                                       {13, static_cast<uint8_t>(period & 0xFF)},
                                       {14, static_cast<uint8_t>(period >> 8)},
                                       {21, 0x55},
                                       {23, 0x96},
                                       {29, static_cast<uint8_t>(direct ? 0x01 : 0x00)},
                                       {37, static_cast<uint8_t>(entries.size())}};
    // The base must hold at least three bytes and each entry below at least four, because neither
    // index is checked.
    for(size_t i = 0; i < 3; i++)
    {
        bytes[38 + i] = base[i];
    }
    // Entry e starts at 41 + 4 * e. The seven entries of the Rainbow case therefore put 7 in byte
    // 37 and fill offsets 41 to 68, the last one starting at 65.
    for(size_t e = 0; e < entries.size(); e++)
    {
        for(size_t i = 0; i < 4; i++)
        {
            bytes[41 + 4 * e + i] = entries[e][i];
        }
    }
    return SteelSeriesLine("output", 521, bytes);
}

// These reports number the LEDs in reverse, 02 for LED 0 and 01 for LED 1. Saving has no LED
// number at all: each LED has its own command byte, 09 or a3. For each LED the tests expect
// effect, apply, save in that order.
const std::string APPLY_0 = SteelSeriesOut("06 a5 02 0a", 64);
const std::string APPLY_1 = SteelSeriesOut("06 a5 01 0a", 64);
const std::string SAVE_0  = SteelSeriesOut("06 09", 64);
const std::string SAVE_1  = SteelSeriesOut("06 a3", 64);

// Keeps the order of the LEDs, so comparing the result also checks which index belongs to which
// name.
std::vector<std::string> Names(const std::vector<led>& leds)
{
    std::vector<std::string> out;
    for(const led& l : leds)
    {
        out.push_back(l.name);
    }
    return out;
}
}

TEST(SteelSeriesHeadsetTest, IdentityModesAndLEDs)
{
    // Declared before the loop so that it outlives each controller created in it.
    FakeClock clock;
    struct Case
    {
        FamilyDetect             detect;
        uint16_t                 pid;
        int                      interface;
        const char*              description;
        device_type              type;
        std::vector<std::string> modes;
        std::vector<std::string> zones;
        std::vector<std::string> leds;
        // The last number of a row matches the speed the Nova 3 traffic test relies on when it
        // sets none: 9 for Breathe and 6 for the colour shifts. Changing one of them also changes
        // the periods expected there.
        std::vector<ModeRow>     mode_rows;
    } cases[] = {
        {DetectSteelSeriesArctisNova3,
         0x12EC,
         4,
         "SteelSeries Arctis Nova 3 Headset Device",
         DEVICE_TYPE_HEADSET,
         {"Direct", "Off", "Breathe", "Color Shift - Rainbow", "Color Shift - Heat Orange", "Color Shift - Frost Blue"},
         {"Nova 3"},
         {"Right", "Left"},
         {{"Direct", 1, 0x120, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
          {"Off", 0, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
          {"Breathe", 2, 0x121, 0, 0, 0, MODE_COLORS_PER_LED, 0, 1, 10, 9},
          {"Color Shift - Rainbow", 3, 0x101, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 10, 6},
          {"Color Shift - Heat Orange", 4, 0x101, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 10, 6},
          {"Color Shift - Frost Blue", 5, 0x101, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 10, 6}}},
        {DetectSteelSeriesArctis5, 0x1250, 5, "SteelSeries Arctis 5 Headset Device", DEVICE_TYPE_HEADSET, {"Direct"},
         {"Left", "Right"}, {"Left", "Right"}, {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}}},
        {DetectSteelSeriesSiberia, 0x1229, 3, "SteelSeries Siberia Device", DEVICE_TYPE_HEADSET, {"Static"},
         {"Headset"}, {"Headset LED"}, {{"Static", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}}},
        {DetectSteelSeriesQCKMat, 0x150A, 0, "SteelSeries QCK Mat Device", DEVICE_TYPE_MOUSEMAT, {"Direct"},
         {"Mousemat"}, {"Mat Bottom LED", "Mat Top LED"}, {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        auto d = DetectOnFake(c.detect, Headset(c.pid, c.interface), "SteelSeries Test");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetDescription(), c.description);
        EXPECT_EQ(d->GetDeviceType(), c.type);
        EXPECT_EQ(d->GetVendor(), "SteelSeries");
        EXPECT_EQ(d->GetName(), "SteelSeries Test");
        EXPECT_EQ(d->GetLocation(), std::string("HID: ") + PATH);
        EXPECT_EQ(d->GetVersion(), "");
        std::vector<std::string> modes, zones;
        for(const mode& m : d->modes)
        {
            modes.push_back(m.name);
        }
        for(const zone& z : d->zones)
        {
            zones.push_back(z.name);
        }
        EXPECT_EQ(modes, c.modes);
        ExpectModeRows(d->modes, c.mode_rows);
        // Builds one all-zero brightness row per expected mode, so the count follows mode_rows
        // when a mode is added.
        ExpectModeBrightness(d->modes, std::vector<BrightnessRow>(c.mode_rows.size(), {0, 0, 0}));
        EXPECT_EQ(zones, c.zones);
        EXPECT_EQ(Names(d->leds), c.leds);
        // Nothing has been done to the controller yet, so a report found here would have been sent
        // by detection.
        EXPECT_TRUE(HidTraffic(PATH).empty());
    }
    // Each controller is destroyed at the end of its loop pass, so none is left using the fake
    // when it is reset.
    FakeHid::Reset();
}

TEST(SteelSeriesHeadsetTest, ArctisNova3Traffic)
{
    FakeClock         clock;
    // The expectations need each case to start from fresh colours: Breathe at speed 10 expects
    // black on LED 1 although the case before it set that LED to SOME.
    const TrafficCase cases[] = {
        {"Direct, red on both LEDs",
         [](RGBController& d) {
             d.SetAllColors(RED);
             SelectModeNamed(d, "Direct");
         },
         {Nova3Effect(0, 15000, {0, 0, 0}, {{0, 0, 0, 0}, {0xFF, 0, 0, 0xFF}}, true), APPLY_0, SAVE_0,
          Nova3Effect(1, 15000, {0, 0, 0}, {{0, 0, 0, 0}, {0xFF, 0, 0, 0xFF}}, true), APPLY_1, SAVE_1}},
        {"Off", [](RGBController& d) { SelectModeNamed(d, "Off"); },
         {SteelSeriesOut("06 a5 02", 64), SAVE_0, SteelSeriesOut("06 a5 01", 64), SAVE_1}},
        {"Breathe at its default speed 9",
         [](RGBController& d) {
             // Only LED 1 gets a colour. LED 0 stays black, which proves that each LED's effect is
             // built from its own colour: colour, black, colour again, with the base left black in
             // both reports.
             d.SetColor(1, SOME);
             SelectModeNamed(d, "Breathe");
         },
         {Nova3Effect(0, 3340, {0, 0, 0}, {{0, 0, 0, 0}, {0, 0, 0, 0x7F}, {0, 0, 0, 0x7F}}), APPLY_0, SAVE_0,
          Nova3Effect(1, 3340, {0, 0, 0}, {{0x11, 0x22, 0x33, 0}, {0, 0, 0, 0x7F}, {0x11, 0x22, 0x33, 0x7F}}),
          APPLY_1, SAVE_1}},
        {"Breathe at speed 10",
         [](RGBController& d) {
             int idx = ModeIndexOrFail(d, "Breathe");
             // One step up from the default 9 shortens the expected period from 3340 to 660, while
             // the entries keep their shape.
             d.SetModeSpeed(idx, 10);
             d.SetActiveMode(idx);
         },
         {Nova3Effect(0, 660, {0, 0, 0}, {{0, 0, 0, 0}, {0, 0, 0, 0x7F}, {0, 0, 0, 0x7F}}), APPLY_0, SAVE_0,
          Nova3Effect(1, 660, {0, 0, 0}, {{0, 0, 0, 0}, {0, 0, 0, 0x7F}, {0, 0, 0, 0x7F}}), APPLY_1, SAVE_1}},
        {"Rainbow leaves the device colours out",
         [](RGBController& d) {
             d.SetAllColors(SOME);
             int idx = ModeIndexOrFail(d, "Color Shift - Rainbow");
             // The lowest speed gives the longest period, 30000, against 13340 for the colour
             // shifts at speed 6.
             d.SetModeSpeed(idx, 1);
             d.SetActiveMode(idx);
         },
         {Nova3Effect(0, 30000, {0xFF, 0, 0},
                      {{0xFF, 0, 0, 0}, {0xFF, 0xFF, 0, 0x2B}, {0, 0xFF, 0, 0x2B}, {0, 0xFF, 0xFF, 0x2B},
                       {0, 0, 0xFF, 0x2B}, {0xFF, 0, 0xFF, 0x2B}, {0xFF, 0, 0, 0x26}}),
          APPLY_0, SAVE_0,
          Nova3Effect(1, 30000, {0xFF, 0, 0},
                      {{0xFF, 0, 0, 0}, {0xFF, 0xFF, 0, 0x2B}, {0, 0xFF, 0, 0x2B}, {0, 0xFF, 0xFF, 0x2B},
                       {0, 0, 0xFF, 0x2B}, {0xFF, 0, 0xFF, 0x2B}, {0xFF, 0, 0, 0x26}}),
          APPLY_1, SAVE_1}},
        {"Heat Orange and Frost Blue at speed 6",
         [](RGBController& d) {
             SelectModeNamed(d, "Color Shift - Heat Orange");
             // Lets the six reports of the first mode go out before the second mode is selected,
             // since the expected list holds both sets in full. A failed assertion leaves only
             // this lambda, not the whole test.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             SelectModeNamed(d, "Color Shift - Frost Blue");
         },
         {Nova3Effect(0, 13340, {0xFF, 0xEA, 0}, {{0xFF, 0xEA, 0, 0}, {0xFF, 0x4D, 0, 0x7F}, {0xFF, 0xEA, 0, 0x7F}}),
          APPLY_0, SAVE_0,
          Nova3Effect(1, 13340, {0xFF, 0xEA, 0}, {{0xFF, 0xEA, 0, 0}, {0xFF, 0x4D, 0, 0x7F}, {0xFF, 0xEA, 0, 0x7F}}),
          APPLY_1, SAVE_1,
          Nova3Effect(0, 13340, {0x8C, 0, 0xFF}, {{0x8C, 0, 0xFF, 0}, {0x3B, 0xD1, 0xFF, 0x7F}, {0x8C, 0, 0xFF, 0x7F}}),
          APPLY_0, SAVE_0,
          Nova3Effect(1, 13340, {0x8C, 0, 0xFF}, {{0x8C, 0, 0xFF, 0}, {0x3B, 0xD1, 0xFF, 0x7F}, {0x8C, 0, 0xFF, 0x7F}}),
          APPLY_1, SAVE_1}},
        {"saving sends only the save reports", [](RGBController& d) { d.SaveMode(); }, {SAVE_0, SAVE_1}},
    };
    ExpectTrafficTable(DetectSteelSeriesArctisNova3, Headset(0x12EC, 4), "SteelSeries Arctis Nova 3", cases);
}

TEST(SteelSeriesHeadsetTest, Arctis5SiberiaAndQCKTraffic)
{
    FakeClock  clock;
    // Builds the six reports that set one ear cup. The colour sits in bytes 7 to 9 of the third
    // report, and the zone in byte 7 of the fourth and byte 6 of the fifth; the other three are
    // the same for both zones.
    auto       arctis5 = [](uint8_t zone, uint8_t r, uint8_t g, uint8_t b) {
        return std::vector<std::string>{
            SteelSeriesOut("06 81 43 01 22", 37),
            SteelSeriesOut("06 81 43 01 23", 37),
            SteelSeriesLine("output", 37, {{0, 0x06}, {1, 0x8A}, {2, 0x42}, {4, 0x20}, {5, 0x41}, {7, r}, {8, g}, {9, b},
                                {10, 0xFF}, {11, 0x32}, {12, 0xC8}, {13, 0xC8}}),
            SteelSeriesLine("output", 37, {{0, 0x06}, {1, 0x8A}, {2, 0x42}, {4, 0x20}, {5, 0x41}, {6, 0x08}, {7, zone},
                                {8, 0x01}}),
            SteelSeriesLine("output", 37, {{0, 0x06}, {1, 0x8A}, {2, 0x42}, {4, 0x20}, {5, 0x60}, {6, zone}}),
            SteelSeriesOut("06 8a 42 00 20 05", 37),
        };
    };
    std::vector<std::string> both = arctis5(0, 0xFF, 0, 0);
    // The vector returned by the call lives until the loop ends, so the references into it stay
    // valid. Appending zone 1 after zone 0 gives the twelve lines in sending order.
    for(const std::string& line : arctis5(1, 0x11, 0x22, 0x33))
    {
        both.push_back(line);
    }
    // Colours go out only on an LED update here. Setting the mode must stay silent, unlike on the
    // Siberia and the QCK mat below.
    const TrafficCase arctis5_cases[] = {
        {"both ear cups: twelve reports",
         [](RGBController& d) {
             d.SetColor(0, RED);
             d.SetColor(1, SOME);
             d.UpdateLEDs();
         },
         both},
        {"one ear cup", [](RGBController& d) { d.UpdateSingleLED(1); }, arctis5(1, 0, 0, 0)},
        {"a mode update sends nothing", [](RGBController& d) { d.SetActiveMode(0); }, {}},
    };
    ExpectTrafficTable(DetectSteelSeriesArctis5, Headset(0x1250, 5), "SteelSeries Arctis 5", arctis5_cases);

    // Only the third report carries the colour. In each of the four, byte 3 equals the number of
    // bytes listed after it, for example 03 before 11 22 33.
    const std::vector<std::string> siberia = {SteelSeriesOut("01 00 95 02 80 bf", 16), SteelSeriesOut("01 00 80 02 52 20", 16),
                                              SteelSeriesOut("01 00 83 03 11 22 33", 16), SteelSeriesOut("01 00 93 02 03 80", 16)};
    const TrafficCase siberia_cases[] = {
        {"colour",
         [](RGBController& d) {
             d.SetColor(0, SOME);
             d.UpdateLEDs();
         },
         siberia},
        {"a mode update re-sends the colour",
         [](RGBController& d) {
             d.SetColor(0, SOME);
             d.SetActiveMode(0);
         },
         siberia},
    };
    ExpectTrafficTable(DetectSteelSeriesSiberia, Headset(0x1229, 3), "SteelSeries Siberia 350", siberia_cases);

    // Both LEDs share one feature report, in blocks 12 bytes apart: the red of LED 0 starts at
    // offset 5 and the colour of LED 1 at 17, and the FF 32 C8 values at 8 to 10 repeat at 20 to
    // 22. A short output report follows.
    const std::vector<std::string> qck = {
        SteelSeriesLine("feature", 525, {{1, 0x0E},  {3, 0x02},  {5, 0xFF},  {8, 0xFF},  {9, 0x32},  {10, 0xC8}, {14, 0x01},
                              {17, 0x11}, {18, 0x22}, {19, 0x33}, {20, 0xFF}, {21, 0x32}, {22, 0xC8}, {25, 0x01},
                              {26, 0x01}, {28, 0x01}}),
        SteelSeriesOut("00 0d", 65)};
    // Wraps an action so that both colours are set first. The inner lambda captures then by value
    // because it is still used after this call has returned.
    auto colored = [](std::function<void(RGBController&)> then) {
        return [then](RGBController& d) {
            d.SetColor(0, RED);
            d.SetColor(1, SOME);
            then(d);
        };
    };
    // All four ways to update expect the same two reports. Even a single LED update has to carry
    // both colours, because the feature report always describes the whole mat.
    const TrafficCase qck_cases[] = {
        {"LED update", colored([](RGBController& d) { d.UpdateLEDs(); }), qck},
        {"single LED", colored([](RGBController& d) { d.UpdateSingleLED(0); }), qck},
        {"zone", colored([](RGBController& d) { d.UpdateZoneLEDs(0); }), qck},
        {"mode", colored([](RGBController& d) { d.SetActiveMode(0); }), qck},
    };
    // Uses product id 0x150D where the identity test uses 0x150A, with the same detector and the
    // same two LEDs.
    ExpectTrafficTable(DetectSteelSeriesQCKMat, Headset(0x150D, 0), "SteelSeries QCK Prism Cloth XL", qck_cases);
}
