#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"

#include "Controllers/GigabyteAorusPCCaseController/GigabyteAorusPCCaseControllerDetect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string NAME = "Gigabyte AORUS C300 GLASS";

const FakeHid::VirtualDevice CASE = HidRecord("/dev/hidraw40", 0x1044, 0x7A30, 0, 0xFF01, 0x0001, L"C300-0815");

const std::string TRAILER = "feature 00 01 b6 /9";

std::string Color(const std::string& rgb)
{
    return "feature 00 01 c8 " + rgb + " 08 01 /9";
}

std::string Effect(const std::string& bytes)
{
    return "feature 00 01 c9 " + bytes + " 01 08 /9";
}

// Sets the mode's settings, then selects it.
std::function<void(RGBController&)> Select(const std::string& name, rgb_color colour, int speed, int brightness)
{
    return [=](RGBController& d) {
        const int m = ModeIndex(d, name);
        d.SetModeColor(m, 0, colour);
        if(speed >= 0)
        {
            d.SetModeSpeed(m, speed);
        }
        if(brightness >= 0)
        {
            d.SetModeBrightness(m, brightness);
        }
        SelectMode(d, m);
    };
}

class GigabyteAorusPCCaseDetectionTest : public HIDFamilyDetectionTest<&DetectGigabyteAorusPCCaseControllers>
{
};
}

TEST(GigabyteAorusPCCaseTest, EveryChangeIsColourEffectAndTrailer)
{
    const rgb_color c = ToRGBColor(10, 20, 30);
    const TrafficCase cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"Custom: colour, brightness in byte 4, 09 in byte 5", Select("Custom", c, -1, 9),
         {Color("0a 14 1e"), Effect("01 09 09"), TRAILER}},
        {"Off: static black at 0A 0A", Select("Off", c, -1, -1), {Color("00 00 00"), Effect("01 0a 0a"), TRAILER}},
        {"Breathing: the speed in byte 5", Select("Breathing", c, 8, -1),
         {Color("0a 14 1e"), Effect("02 09 08"), TRAILER}},
        {"Spectrum Cycle always starts from red", Select("Spectrum Cycle", c, 6, -1),
         {Color("ff 00 00"), Effect("03 09 06"), TRAILER}},
        {"Flashing: ten times the brightness, then the speed", Select("Flashing", c, 7, 3),
         {Color("0a 14 1e"), Effect("04 1e 07"), TRAILER}},
        {"Double Flashing at brightness 9", Select("Double Flashing", c, 10, 9),
         {Color("0a 14 1e"), Effect("05 5a 0a"), TRAILER}},
        {"LED colours alone send nothing", [](RGBController& d) {
             d.SetAllColors(0x123456);
             d.UpdateLEDs();
             d.UpdateSingleLED(0);
             d.UpdateZoneLEDs(0);
         },
         {}},
    };
    ExpectTrafficTable(DetectGigabyteAorusPCCaseControllers, CASE, NAME, cases);
}

TEST(GigabyteAorusPCCaseTest, IdentityModesAndZone)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectGigabyteAorusPCCaseControllers, CASE, NAME);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), NAME);
    EXPECT_EQ(dev->GetVendor(), "Gigabyte");
    EXPECT_EQ(dev->GetDescription(), "Gigabyte AORUS PC Case Device");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_CASE);
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw40");
    EXPECT_EQ(dev->GetSerial(), "C300-0815");
    EXPECT_EQ(dev->GetVersion(), "");

    const ModeRow rows[] = {
        {"Custom", 1, 0x250, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Off", 0, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Breathing", 2, 0x241, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 6, 9},
        {"Spectrum Cycle", 3, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 10, 6, 9},
        {"Flashing", 4, 0x251, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 6, 9},
        {"Double Flashing", 5, 0x251, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 6, 9},
    };
    ExpectModeRows(dev->modes, rows);
    EXPECT_EQ(dev->modes[0].brightness_max, 9u);
    EXPECT_EQ(dev->modes[0].brightness, 9u);
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].name, "Case");
    EXPECT_EQ(dev->zones[0].leds_count, 1u);
    EXPECT_EQ(dev->GetLEDName(0), "Case");
    dev.reset();
    FakeHid::Reset();
}

TEST_F(GigabyteAorusPCCaseDetectionTest, RegistrationAndOpenFailure)
{
    const HIDRegistration rows[] = {{NAME.c_str(), 0x1044, 0x7A30, 0, 0xFF01, 0x0001}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    AddHIDDevicesFor(rows, 40);
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{NAME});

    EXPECT_EQ(DetectOnFake(DetectGigabyteAorusPCCaseControllers, CASE, NAME, true), nullptr);
}
