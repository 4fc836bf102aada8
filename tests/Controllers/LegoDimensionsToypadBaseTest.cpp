/*
 * Checks the frames a three-pad base receives, from the greeting at detection to colour and effect
 * commands, and then its modes, zones and registration. The expected lines are written out with
 * their length and checksum, so a mistake in either shows up as a changed byte. LEDs, zones and
 * pads share one order, the pad number in a frame being one higher than the index.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/LegoDimensionsToypadBaseController/LegoDimensionsToypadBaseControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const FakeHid::VirtualDevice BASE{"/dev/hidraw13", 0x0E6F, 0x0241};

// The byte after 55 counts those up to the checksum, here 0f for 15. The last byte is the sum of
// the bytes before it modulo 256: 1015 - 3 * 256 = 247, or f7.
const std::string GREETING = "output 00 55 0f b0 01 28 63 29 20 4c 45 47 4f 20 32 30 31 34 f7 /32";

class LegoToypadDetectionTest : public HIDFamilyDetectionTest<&DetectLegoDimensionsToypadBaseControllers>
{
};
}

TEST(LegoDimensionsToypadBaseTest, FramesAndChecksums)
{
    // Worked checksum for the red left pad: 55 + 06 + c0 + 02 + 02 + ff is 542, and 542 - 512 =
    // 30, or 1e. Flash and Fade put their mode value, c3 or c2, in the command byte and speed 127
    // as 7f. The row with a null action looks at what detection itself sent.
    const TrafficCase cases[] = {
        {"the greeting goes out during detection", nullptr, {GREETING}},
        {"left pad pure red", [](RGBController& d) {
             d.SetColor(1, ToRGBColor(0xFF, 0, 0));
             d.UpdateZoneLEDs(1);
         },
         {"output 00 55 06 c0 02 02 ff 00 00 1e /32"}},
        {"LED 2 alone: pad 3 with colour 2", [](RGBController& d) {
             d.SetColor(2, ToRGBColor(1, 2, 3));
             d.UpdateSingleLED(2);
         },
         {"output 00 55 06 c0 02 03 01 02 03 26 /32"}},
        {"all pads in order", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
             d.SetColor(1, ToRGBColor(0x44, 0x55, 0x66));
             d.SetColor(2, ToRGBColor(0x77, 0x88, 0x99));
             d.UpdateLEDs();
         },
         {"output 00 55 06 c0 02 01 11 22 33 84 /32", "output 00 55 06 c0 02 02 44 55 66 1e /32",
          "output 00 55 06 c0 02 03 77 88 99 b8 /32"}},
        {"Flash at speed 127 on pad 0", [](RGBController& d) {
             d.SetModeColor(1, 0, ToRGBColor(0x12, 0x34, 0x56));
             SelectMode(d, 1);
         },
         {"output 00 55 09 c3 1f 00 7f 7f 0a 12 34 56 e4 /32"}},
        {"Fade at speed 127", [](RGBController& d) { SelectMode(d, 2); }, {"output 00 55 08 c2 0f 00 7f 0a 00 00 00 b7 /32"}},
        {"Direct sends nothing until the LED update", [](RGBController& d) { SelectMode(d, 0); }, {}},
        {"an LED past the three pads sends nothing", [](RGBController& d) { d.UpdateSingleLED(3); }, {}},
    };
    ExpectTrafficTable(DetectLegoDimensionsToypadBaseControllers, BASE, "Lego Dimensions Toypad Base", cases);
}

TEST(LegoDimensionsToypadBaseTest, ModesAndPads)
{
    std::unique_ptr<RGBController> dev =
        DetectOnFake(DetectLegoDimensionsToypadBaseControllers, BASE, "Lego Dimensions Toypad Base");
    ASSERT_NE(dev, nullptr);
    const ModeRow modes[] = {
        {"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Flash", 0xC3, 0x41, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 255, 127},
        {"Fade", 0xC2, 0x41, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 255, 127},
    };
    ExpectModeRows(dev->modes, modes);
    // Left has index 1, which is why the traffic rows reach the left pad through LED 1 and zone 1.
    const ZoneRow zones[] = {{"Center", ZONE_TYPE_LINEAR, 1, 1, 1, 0},
                             {"Left", ZONE_TYPE_LINEAR, 1, 1, 1, 0},
                             {"Right", ZONE_TYPE_LINEAR, 1, 1, 1, 0}};
    ExpectZoneRows(dev->zones, zones);
    // The adapter is destroyed while the fake device it opened still exists.
    dev.reset();
    FakeHid::Reset();
}

TEST_F(LegoToypadDetectionTest, RegistrationFindsTheBase)
{
    const HIDRegistration rows[] = {{"Lego Dimensions Toypad Base", 0x0E6F, 0x0241}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{"Lego Dimensions Toypad Base"});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"Lego Dimensions Toypad Base"});
}
