/*
 * Drives a detected Luxafor Flag through mode changes and LED updates on a fake HID device and
 * compares the nine-byte reports it sends. Further tests check the controller's modes, zones and
 * names, and that the registered detector finds the flag in a detection pass. Colour indices start
 * at 0 while LED ids in the reports start at 1, so an expected id is one higher than its index.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"

#include "Controllers/LuxaforController/LuxaforControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const FakeHid::VirtualDevice FLAG{"/dev/hidraw11", 0x04D8, 0xF372};

// Builds the Direct-mode reports for ids 1 to 6, black except for `green_led`, which is an id and
// not a colour index. The 64 after the colour is not zero, so the black bytes before it survive
// the trimming of trailing zeros.
std::vector<std::string> SixLEDs(int green_led)
{
    std::vector<std::string> out;
    for(int id = 1; id <= 6; id++)
    {
        out.push_back("output 00 01 0" + std::to_string(id) + (id == green_led ? " 00 ff 00" : " 00 00 00") + " 64 /9");
    }
    return out;
}

class LuxaforDetectionTest : public HIDFamilyDetectionTest<&DetectLuxaforControllers>
{
};
}

TEST(LuxaforTest, Traffic)
{
    const TrafficCase cases[] = {
        {"Police", [](RGBController& d) { SelectMode(d, 5); }, {"output 00 06 05 ff /9"}},
        {"Traffic Lights", [](RGBController& d) { SelectMode(d, 1); }, {"output 00 06 01 ff /9"}},
        {"Direct writes all six LEDs", [](RGBController& d) {
             d.SetColor(4, ToRGBColor(0, 255, 0));
             SelectMode(d, 0);
         },
         SixLEDs(5)},
        {"colour 4 is LED id 5, the middle rear LED", [](RGBController& d) {
             d.SetColor(4, ToRGBColor(0, 255, 0));
             d.UpdateSingleLED(4);
         },
         {"output 00 01 05 00 ff 00 64 /9"}},
        {"the rear zone", [](RGBController& d) { d.UpdateZoneLEDs(1); },
         {"output 00 01 04 00 00 00 64 /9", "output 00 01 05 00 00 00 64 /9", "output 00 01 06 00 00 00 64 /9"}},
        {"LED and zone indices past the end send nothing", [](RGBController& d) {
             // Six LEDs and two zones make 6 and 2 the first invalid indices.
             d.UpdateSingleLED(6);
             d.UpdateZoneLEDs(2);
         },
         {}},
        {"a single LED while a pattern runs sends nothing", [](RGBController& d) {
             SelectMode(d, 5);
             // The pattern's own report must be out before the log is cleared; arriving later, it
             // would count as traffic of the single-LED call.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             d.UpdateSingleLED(0);
         },
         {}},
    };
    ExpectTrafficTable(DetectLuxaforControllers, FLAG, "Luxafor Flag", cases);
}

TEST(LuxaforTest, Identity)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectLuxaforControllers, FLAG, "Luxafor Flag");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_ACCESSORY);
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw11");
    // The second column matches the bytes sent on selection: Police, 0x506, goes with 06 05 in the
    // traffic test, low byte first.
    const ModeRow modes[] = {
        {"Direct", 0x001, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Traffic Lights", 0x106, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Pattern 2", 0x206, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Pattern 3", 0x306, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Pattern 4", 0x406, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Police", 0x506, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Pattern 6", 0x606, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Pattern 7", 0x706, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Pattern 8", 0x806, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, modes);
    const std::vector<BrightnessRow> brightness(9, BrightnessRow{0, 0, 0});
    ExpectModeBrightness(dev->modes, brightness);
    ASSERT_EQ(dev->zones.size(), 2u);
    // Index 3 is id 4, the first LED of the rear zone.
    EXPECT_EQ(dev->GetLEDName(3), "Rear LED");
    EXPECT_EQ(dev->colors.size(), 6u);
    dev.reset();
    FakeHid::Reset();
}

TEST_F(LuxaforDetectionTest, RegistrationFindsTheFlag)
{
    const HIDRegistration rows[] = {{"Luxafor Flag", 0x04D8, 0xF372}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{"Luxafor Flag"});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"Luxafor Flag"});
}
