/*
 * Checks the MSI Clutch GM11 controller by selecting modes on a fake mouse and comparing the
 * complete list of reports with the expected text. Select sets up a mode and activates it in one
 * go, and the traffic table runs each action on its own controller. The later tests cover the mode
 * list, the mapping of a free colour to one of seven presets, and the ids under which the mouse is
 * registered.
 */
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "ModeRows.h"
#include "ManualClock.h"

#include "Controllers/MSIGM11Controller/MSIClutchGM11Controller.h"
#include "Controllers/MSIGM11Controller/MSIClutchGM11ControllerDetect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const FakeHid::VirtualDevice MOUSE{"/dev/hidraw4", 0x0DB0, 0x0D11};
// Opens every sequence below that sends anything. Its last byte is a checksum: 03 + 03 + 0f + f2 +
// 40 is 0x147, and 0xFF minus the low byte 0x47 gives b8.
const std::string            START = "feature 00 03 03 0f f2 40 00 00 b8 /9";

// Fills in the mode's settings first and calls SetActiveMode last, because that call sends the
// frames. The colour is stored just for modes that have a colour list, so "Wave" ignores the
// argument and its callers pass 0.
void Select(RGBController& d, const char* mode_name, uint32_t speed, uint32_t direction, uint32_t color_mode,
            rgb_color color)
{
    const int i = ModeIndexOrFail(d, mode_name);
    d.modes[i].speed      = speed;
    d.modes[i].direction  = direction;
    d.modes[i].color_mode = color_mode;
    if(!d.modes[i].colors.empty())
    {
        d.modes[i].colors[0] = color;
    }
    d.SetActiveMode(i);
}
}

TEST(MSIGM11Test, ModeFramesWithChecksums)
{
    ManualClock      clock;
    // In the last frame of an effect, the byte after 08 holds the speed level in its high half and
    // the colour preset or direction in its low half. Speed 2 with blue, preset 5, is 0x25, and
    // random colours give 0x20. Speeds are held to 1 to 3, so speed 9 going down becomes 0x31 and
    // going up from speed 3 gives 0x30.
    const TrafficCase cases[] = {
        {"Off", [](RGBController& d) { d.SetActiveMode(ModeIndexOrFail(d, "Off")); },
         {START, "feature 00 05 00 00 00 00 00 00 fa /9"}},
        {"Static red", [](RGBController& d) { d.SetActiveMode(ModeIndexOrFail(d, "Breathing")); d.SetActiveMode(0); },
         {}},
        {"Breathing, nearest preset blue",
         [](RGBController& d) { Select(d, "Breathing", 2, 0, MODE_COLORS_MODE_SPECIFIC, ToRGBColor(0, 0x80, 0xFF)); },
         {START, "feature 00 85 03 00 00 00 00 00 77 /9", "feature 00 05 03 00 ff 00 00 00 f8 /9",
          "feature 00 05 03 08 25 00 00 00 ca /9"}},
        {"Breathing, random",
         [](RGBController& d) { Select(d, "Breathing", 2, 0, MODE_COLORS_RANDOM, 0); },
         {START, "feature 00 85 03 00 00 00 00 00 77 /9", "feature 00 05 03 00 ff 00 00 00 f8 /9",
          "feature 00 05 03 08 20 00 00 00 cf /9"}},
        {"Reactive, black gives red, speed 0 is level 1",
         [](RGBController& d) { Select(d, "Reactive", 0, 0, MODE_COLORS_MODE_SPECIFIC, 0); },
         {START, "feature 00 85 07 00 00 00 00 00 73 /9", "feature 00 05 07 00 ff 00 00 00 f4 /9",
          "feature 00 05 07 08 11 00 00 00 da /9"}},
        {"Wave down, speed 9 is level 3",
         [](RGBController& d) { Select(d, "Wave", 9, MODE_DIRECTION_DOWN, MODE_COLORS_NONE, 0); },
         {START, "feature 00 85 01 00 00 00 00 00 79 /9", "feature 00 05 01 00 ff 00 00 00 fa /9",
          "feature 00 05 01 08 31 00 00 00 c0 /9"}},
        {"Wave up", [](RGBController& d) { Select(d, "Wave", 3, MODE_DIRECTION_UP, MODE_COLORS_NONE, 0); },
         {START, "feature 00 85 01 00 00 00 00 00 79 /9", "feature 00 05 01 00 ff 00 00 00 fa /9",
          "feature 00 05 01 08 30 00 00 00 c1 /9"}},
    };
    // Static: the whole sequence with the palette, taken from a fresh update of mode 0.
    const std::vector<std::string> static_red = {
        START,
        "feature 00 85 02 00 00 00 00 00 78 /9",
        "feature 00 05 02 00 ff 00 00 00 f9 /9",
        "feature 00 10 00 18 00 00 00 00 d7 /9",
        "output 00 ff 00 00 ff ff 00 00 ff 00 00 ff ff 00 00 ff ff 00 ff ff ff ff ff 00 00 00 00 00 00 00 00 00 d0 /33",
        "feature 00 05 02 08 07 00 00 00 e9 /9",
    };
    // Entry 1 gets its action and traffic here, so those in the literal above aren't run.
    // UpdateMode sends the mode that is already active, which is mode 0, "Static", on a new
    // controller. The indices depend on the order of `cases`.
    std::vector<TrafficCase> table(std::begin(cases), std::end(cases));
    table[1].act     = [](RGBController& d) { d.UpdateMode(); };
    table[1].traffic = static_red;
    ExpectTrafficTable(DetectMSIClutchGM11Controllers, MOUSE, "MSI Clutch GM11 controller", table);
}

TEST(MSIGM11Test, IdentityAndNearestPresets)
{
    auto dev = DetectOnFake(DetectMSIClutchGM11Controllers, MOUSE, "MSI Clutch GM11 controller");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->name, "MSI Clutch GM11");
    EXPECT_EQ(dev->description, "MSI Clutch GM11 Gaming Mouse");
    constexpr uint32_t SPECIFIC = MODE_COLORS_MODE_SPECIFIC, DOWN = MODE_DIRECTION_DOWN;
    // The number after the name is the mode byte in the frames: "Breathing" is 3, as in "00 05
    // 03".
    const ModeRow      modes[] = {
        {"Static", 2, 0x250, 0, 0, 1, SPECIFIC, 0, 0, 0, 0},
        {"Breathing", 3, 0x2D1, 0, 0, 1, SPECIFIC, 0, 1, 3, 2},
        {"Wave", 1, 0x215, 0, 0, 0, MODE_COLORS_NONE, DOWN, 1, 3, 2},
        {"Radar", 4, 0x215, 0, 0, 0, MODE_COLORS_NONE, DOWN, 1, 3, 2},
        {"Horizon", 5, 0x215, 0, 0, 0, MODE_COLORS_NONE, DOWN, 1, 3, 2},
        {"Ripple", 6, 0x215, 0, 0, 0, MODE_COLORS_NONE, DOWN, 1, 3, 2},
        {"Reactive", 7, 0x2D1, 0, 0, 1, SPECIFIC, 0, 1, 3, 2},
        {"Off", 0, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(WithBlackColours(dev->modes), modes);
    const BrightnessRow brightness[] = {{0, 255, 255}, {0, 255, 255}, {0, 255, 255}, {0, 255, 255},
                                        {0, 255, 255}, {0, 255, 255}, {0, 255, 255}, {0, 0, 0}};
    ExpectModeBrightness(dev->modes, brightness);
    // Colours are compared apart from the rows. Red is the low byte of an rgb_color, so 0x0000FF
    // is pure red.
    const std::vector<std::vector<rgb_color>> colours = {{0x0000FF}, {0x0000FF}, {}, {}, {}, {}, {0x0000FF}, {}};
    EXPECT_EQ(ModeColours(dev->modes), colours);
    EXPECT_EQ(dev->GetActiveMode(), 0);
    EXPECT_EQ(dev->leds[0].name, "Logo & Underglow");
    EXPECT_TRUE(HidTraffic(MOUSE.path).empty());    // nothing before the first update
    dev.reset();

    // The presets run red, yellow, green, cyan, blue, magenta, white, in the order of the palette
    // report that "Static" sends. Dim colours still match by their tint: (0, 0x10, 0) is green and
    // (7, 7, 7) is white. Black has no tint and falls back to preset 1, red.
    struct Case
    {
        rgb_color color;
        uint8_t   preset;
    } cases[] = {{ToRGBColor(0xFF, 0, 0), 1},    {ToRGBColor(0xFF, 0xFF, 0), 2}, {ToRGBColor(0, 0x10, 0), 3},
                 {ToRGBColor(0, 0xFF, 0xFF), 4}, {ToRGBColor(0, 0x80, 0xFF), 5}, {ToRGBColor(9, 0, 9), 6},
                 {ToRGBColor(7, 7, 7), 7},       {0, 1}};
    for(const Case& c : cases)
    {
        EXPECT_EQ(MSIClutchGM11Controller::NearestPreset(c.color), c.preset) << Hex({static_cast<uint8_t>(c.color)});
    }
    FakeHid::Reset();
}

namespace
{
using MSIGM11DetectionTest = HIDFamilyDetectionTest<&DetectMSIClutchGM11Controllers>;
}

TEST_F(MSIGM11DetectionTest, Registration)
{
    // The last three values narrow the match to interface 2 with usage page and usage 0xFF00.
    const HIDRegistration expected[] = {{"MSI Clutch GM11 controller", 0x0DB0, 0x0D11, 2, 0xFF00, 0xFF00}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, expected));
}
