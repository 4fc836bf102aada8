/*
 * Checks the HID traffic, mode table and registration of a CPU cooler controller with two lighting
 * zones, the fan and the top. Each traffic case runs an action on a detected device and compares
 * the feature reports sent, in order. Small helpers build the expected lines from short hex
 * strings. Most modes send one block for the fan and then one for the top, each closed by a
 * trailer, with a prefix ahead of the top's block. Color Shift and Radiate instead send one
 * combined run twice.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"

#include "Controllers/GigabyteAorusCPUCoolerController/GigabyteAorusCPUCoolerControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
const FakeHid::VirtualDevice ATC800 = HidRecord("/dev/hidraw44", 0x1044, 0x7A42, 0, 0xFF01, 0x0001);
const char* const NAME = "Gigabyte AORUS ATC800";

// Precedes a block for the top and each combined run. A block for the fan alone starts directly
// with its C9 header.
const std::string PREFIX  = "feature 00 be 00 00 00 00 00 00 cc /9";
// Closes each block, whichever zone it is for.
const std::string TRAILER = "feature 00 b6 /9";

// Trailing zero bytes are cut from the expected line, so a black top colour is written simply as
// "00 bc". The /9 is the full report length.
std::string Feature(const std::string& hex)
{
    return TrimTrailingZeroBytes("feature " + hex + " /9");
}

// B0..B3 with the same colour in both halves.
std::vector<std::string> FourPairs(const std::string& mode, const std::string& rgb)
{
    std::vector<std::string> out;
    for(int x = 0; x < 4; x++)
    {
        // For mode "01" and colour "11 22 33" the first line is 00 b0 01 11 22 33 11 22 33, which
        // fills all nine bytes.
        out.push_back(Feature("00 b" + std::to_string(x) + " " + mode + " " + rgb + " " + rgb));
    }
    return out;
}

// Puts the lists end to end in the order given, so a case can mix single reports with the four
// from FourPairs.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for(const std::vector<std::string>& p : parts)
    {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

void Select(RGBController& d, const char* mode_name)
{
    SelectMode(d, ModeIndexOrFail(d, mode_name));
}

class ATC800DetectionTest : public HIDFamilyDetectionTest<&DetectGigabyteAorusCPUCoolerControllers>
{
};
}

TEST(GigabyteAorusATC800Test, Traffic)
{
    // Kept in a variable because the case expects the run twice. Two colours fill only the B0
    // packet, and B1 to B3 still go out with the mode byte and zeros.
    const std::vector<std::string> color_shift = {PREFIX,
                                                  Feature("00 c9 07 3c 02 02 02"),
                                                  Feature("00 b0 07 ff 00 00 00 00 ff"),
                                                  Feature("00 b1 07"),
                                                  Feature("00 b2 07"),
                                                  Feature("00 b3 07"),
                                                  TRAILER};
    // Eight colours take four packets at two apiece, in order from B0 to B3.
    const std::vector<std::string> radiate = {PREFIX,
                                              Feature("00 c9 09 3c 02 02 02"),
                                              Feature("00 b0 09 ff 00 00 ff 72 00"),
                                              Feature("00 b1 09 ff ff 00 00 ff 00"),
                                              Feature("00 b2 09 00 ff ff 00 ff ff"),
                                              Feature("00 b3 09 ff 00 ff ff 80 80"),
                                              TRAILER};
    // After 00 c9 a header holds the mode, level and speed, then a byte that varies by mode, then
    // the target. The target is usually 01 for the fan and 00 for the top. Off has no code of its
    // own here: it sends mode 01, the one Custom uses, with black colours.
    const TrafficCase cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"Off: the fan's zero pairs, the top's black BC",
         [](RGBController& d) { Select(d, "Off"); },
         Join({{Feature("00 c9 01 3c 02 02 01")},
               FourPairs("01", "00 00 00"),
               {TRAILER, PREFIX, Feature("00 c9 01 3c 02 02 00"), Feature("00 bc"), TRAILER}})},
        {"Custom at brightness 0 sends level 0x0a",
         [](RGBController& d) {
             // The level is ten times the brightness plus one: brightness 0 gives 10, sent as 0a,
             // and brightness 5 gives 60, sent as 3c.
             d.SetModeBrightness(ModeIndexOrFail(d, "Custom"), 0);
             d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
             d.UpdateSingleLED(0);
         },
         Join({{Feature("00 c9 01 0a 02 00 01")}, FourPairs("01", "11 22 33"), {TRAILER}})},
        {"Custom at brightness 5: level 0x3c; LED 1 alone is the top, prefix first",
         [](RGBController& d) {
             // LED 1 is the top, which takes its colour in a single BC packet instead of the four
             // pairs used for the fan.
             d.SetColor(1, ToRGBColor(0x11, 0x22, 0x33));
             d.UpdateSingleLED(1);
         },
         {PREFIX, Feature("00 c9 01 3c 02 00 00"), Feature("00 bc 11 22 33"), TRAILER}},
        {"Breathing sends level 0x3c whatever the brightness",
         [](RGBController& d) {
             int idx = ModeIndexOrFail(d, "Breathing");
             d.SetModeBrightness(idx, 1);
             d.SetModeSpeed(idx, 4);
             SelectMode(d, idx);
             // Selecting the mode sends traffic of its own. It has to finish before the log is
             // cleared, or late reports would be counted with those of the LED update below.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             d.UpdateSingleLED(1);
         },
         {PREFIX, Feature("00 c9 02 3c 04 00 00"), Feature("00 bc"), TRAILER}},
        {"Color Shift with two colours: N = 2, zeros after, the whole run twice",
         [](RGBController& d) {
             // Only the second colour is set. The first keeps its default red, which is the ff 00
             // 00 at the start of the B0 packet.
             int idx = ModeIndexOrFail(d, "Color Shift");
             d.SetModeColorsCount(idx, 2);
             d.SetModeColor(idx, 1, ToRGBColor(0, 0, 0xFF));
             d.SetModeBrightness(idx, 5);
             SelectMode(d, idx);
         },
         Join({color_shift, color_shift})},
        {"Radiate: its eight colours with 02 in place of a count, the whole run twice",
         [](RGBController& d) { Select(d, "Radiate"); },
         Join({radiate, radiate})},
        {"Gradient: CD between two headers",
         [](RGBController& d) {
             // Speed 1 is sent as it is, and brightness 2 becomes level 30, or 1e. Within a block
             // the two headers differ only in the sixth byte: 08 then 0a for the fan, 00 then 0a
             // for the top. The CD packet between them carries the default red.
             int idx = ModeIndexOrFail(d, "Gradient");
             d.SetModeSpeed(idx, 1);
             d.SetModeBrightness(idx, 2);
             SelectMode(d, idx);
         },
         {Feature("00 c9 06 1e 01 08 01"), Feature("00 cd ff"), Feature("00 c9 06 1e 01 0a 01"), TRAILER, PREFIX,
          Feature("00 c9 06 1e 01 00 00"), Feature("00 cd ff"), Feature("00 c9 06 1e 01 0a 00"), TRAILER}},
        {"Rainbow Loop swaps the target bytes",
         [](RGBController& d) { Select(d, "Rainbow Loop"); },
         {Feature("00 c9 0a 3c 02 08 00"), TRAILER, PREFIX, Feature("00 c9 0a 3c 02 00 01"), TRAILER}},
        {"Tricolor: B0 c0 c1, B1 c2 and black, B2 and B3 empty",
         [](RGBController& d) { Select(d, "Tricolor"); },
         Join({{Feature("00 c9 0b 3c 02 02 01"), Feature("00 b0 0b 00 00 ff ff 00 ff"), Feature("00 b1 0b 00 ff ff"),
                Feature("00 b2 0b"), Feature("00 b3 0b"), TRAILER, PREFIX, Feature("00 c9 0b 3c 02 02 00"),
                Feature("00 b0 0b 00 00 ff ff 00 ff"), Feature("00 b1 0b 00 ff ff"), Feature("00 b2 0b"),
                Feature("00 b3 0b"), TRAILER}})},
        {"Spectrum Cycle and Rainbow Wave: header and trailer",
         [](RGBController& d) {
             Select(d, "Spectrum Cycle");
             // Lets the first mode finish sending, so that the reports of the two modes arrive
             // complete and in order.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             Select(d, "Rainbow Wave");
         },
         {Feature("00 c9 03 3c 02 00 01"), TRAILER, PREFIX, Feature("00 c9 03 3c 02 00 00"), TRAILER,
          Feature("00 c9 08 3c 02 02 01"), TRAILER, PREFIX, Feature("00 c9 08 3c 02 02 00"), TRAILER}},
        {"an LED past the two zones sends nothing", [](RGBController& d) { d.UpdateSingleLED(2); }, {}},
    };
    ExpectTrafficTable(DetectGigabyteAorusCPUCoolerControllers, ATC800, NAME, cases);
}

TEST(GigabyteAorusATC800Test, IdentityZonesAndModes)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectGigabyteAorusCPUCoolerControllers, ATC800, NAME);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, NAME);
    EXPECT_EQ(d->vendor, "Gigabyte");
    EXPECT_EQ(d->description, "Aorus ATC800 CPU Cooler Device");
    EXPECT_EQ(d->type, DEVICE_TYPE_COOLER);
    EXPECT_EQ(d->location, "HID: /dev/hidraw44");
    // Fatal on purpose, as zone 1 is read next.
    ASSERT_EQ(d->zones.size(), 2u);
    EXPECT_EQ(d->zones[1].name, "Top");
    EXPECT_EQ(d->GetLEDName(0), "Fan");
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/value
    const ModeRow rows[] = {
        {"Custom", 1, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 0, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Flashing", 4, 0x231, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 5, 2},
        {"Double Flashing", 5, 0x231, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 5, 2},
        {"Breathing", 2, 0x221, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 5, 2},
        {"Gradient", 6, 0x251, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 5, 2},
        {"Color Shift", 7, 0x251, 2, 8, 8, MODE_COLORS_MODE_SPECIFIC, 0, 0, 5, 2},
        {"Rainbow Wave", 8, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 5, 2},
        {"Radiate", 9, 0x251, 8, 8, 8, MODE_COLORS_MODE_SPECIFIC, 0, 0, 5, 2},
        {"Rainbow Loop", 10, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 5, 2},
        {"Tricolor", 11, 0x251, 3, 3, 3, MODE_COLORS_MODE_SPECIFIC, 0, 0, 5, 2},
        {"Spectrum Cycle", 3, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 5, 2},
    };
    // Works on a copy, so the colours can be blanked for the table comparison while the device
    // keeps its defaults for the checks below. Filling with zeros leaves the number of colours per
    // mode as it was.
    std::vector<mode> modes = d->modes;
    for(mode& m : modes)
    {
        std::fill(m.colors.begin(), m.colors.end(), 0);
    }
    ExpectModeRows(modes, rows);
    // Index 2 is Flashing, which starts at its maximum brightness, hence the level 3c in cases
    // that leave brightness alone.
    EXPECT_EQ(d->modes[2].brightness_max, 5u);
    EXPECT_EQ(d->modes[2].brightness, 5u);
    // Radiate repeats cyan where Color Shift has blue.
    EXPECT_EQ(d->modes[6].colors[5], ToRGBColor(0, 0, 0xFF));
    EXPECT_EQ(d->modes[8].colors[5], ToRGBColor(0, 0xFF, 0xFF));
    EXPECT_EQ(d->modes[6].colors[1], ToRGBColor(0xFF, 0x72, 0x00));
    // Tricolor's defaults, with red in the low byte: blue, magenta and cyan. They are the 00 00
    // ff, ff 00 ff and 00 ff ff of its B0 and B1 packets.
    EXPECT_EQ(d->modes[10].colors, (std::vector<rgb_color>{0xFF0000, 0xFF00FF, 0xFFFF00}));
    EXPECT_EQ(d->modes[5].colors, std::vector<rgb_color>{0x0000FF});
    // The device is destroyed before the fake's global state is cleared.
    d.reset();
    FakeHid::Reset();
}

TEST_F(ATC800DetectionTest, Registration)
{
    const HIDRegistration rows[] = {{NAME, 0x1044, 0x7A42, 0, 0xFF01, 0x0001}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    // The helper returns the names it added devices for, and the pass below must then produce that
    // same single name.
    EXPECT_EQ(AddHIDDevicesFor(rows, 40), std::vector<std::string>{NAME});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}
