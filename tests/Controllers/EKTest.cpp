/*
 * Checks the LED strip controller against a fake HID device by comparing whole output reports.
 * Each change of colour or mode must give one complete report that holds the effect, speed and
 * colour together, so the tests also show which of these the controller remembers between changes.
 * The rest covers the identity, the mode table, the registration and a device that cannot be
 * opened.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"

#include "Controllers/EKController/EKControllerDetect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const FakeHid::VirtualDevice LOOP_CONNECT = [] {
    FakeHid::VirtualDevice v = HidRecord("/dev/hidraw41", 0x0483, 0x5750, 0, 0xFFA0, 0x0001, L"EK-0815");
    v.manufacturer_string    = L"EK";
    v.product_string         = L"Loop Connect";
    return v;
}();

// The report with bytes 12-18 given; the fixed template around them.
std::string Report(const std::string& bytes_12_to_18)
{
    return "output 10 12 29 aa 01 10 a2 60 00 10 10 01 " + bytes_12_to_18
         + " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ff /63";
}

// Returns an action for the traffic table. It captures by value because it runs after this call
// has returned. The speed is set before the mode is selected, so the one report sent already
// carries it.
std::function<void(RGBController&)> Select(const std::string& name, int speed)
{
    return [=](RGBController& d) {
        const int m = ModeIndex(d, name);
        d.SetModeSpeed(m, speed);
        SelectMode(d, m);
    };
}

class EKDetectionTest : public HIDFamilyDetectionTest<&DetectEKControllers>
{
};
}

TEST(EKTest, OneWholeReportPerChange)
{
    // Speeds 0-8 are sent scaled to 0-100 and rounded down: 8 gives 0x64, 4 gives 0x32, 3 gives 37
    // (0x25) and 1 gives 12 (0x0c).
    const TrafficCase cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"Breathing at speed 8 after a colour", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(1, 2, 3));
             d.UpdateLEDs();
             // The colour report must be out before the mode changes, so that two separate reports
             // are seen. The second repeats the stored colour with the new effect.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             Select("Breathing", 8)(d);
         },
         {Report("01 00 00 64 01 02 03"), Report("02 00 64 64 01 02 03")}},
        {"a mode before any colour sends black", Select("Marquee", 4), {Report("04 00 32 64 00 00 00")}},
        {"Fading alone sets byte 13", Select("Fading", 1), {Report("03 ff 0c 64 00 00 00")}},
        {"Static sends speed 0", Select("Static", 8), {Report("01 00 00 64 00 00 00")}},
        {"Candle at speed 0", Select("Candle", 0), {Report("09 00 00 64 00 00 00")}},
        {"a single LED keeps the stored effect", [](RGBController& d) {
             // Selecting the mode first gives the controller an effect and speed to remember; the
             // single-LED update then changes nothing but the colour bytes.
             Select("Pulse", 3)(d);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.SetColor(0, ToRGBColor(0xAA, 0xBB, 0xCC));
             d.UpdateSingleLED(0);
         },
         {Report("06 00 25 64 00 00 00"), Report("06 00 25 64 aa bb cc")}},
    };
    ExpectTrafficTable(DetectEKControllers, LOOP_CONNECT, "EK Loop Connect", cases);
}

TEST(EKTest, IdentityModesAndZone)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectEKControllers, LOOP_CONNECT, "EK Loop Connect");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "EK Loop Connect");
    EXPECT_EQ(dev->GetDescription(), "EK Loop Connect");
    EXPECT_EQ(dev->GetVendor(), "EK");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_LEDSTRIP);
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw41");
    EXPECT_EQ(dev->GetSerial(), "EK-0815");

    // A mode's number is one less than the effect byte sent for it: Breathing is 1 here and 02 in
    // the report, Candle 8 and 09.
    const ModeRow rows[] = {
        {"Static", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 1, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 8, 4},
        {"Fading", 2, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 8, 4},
        {"Marquee", 3, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 8, 4},
        {"Covering Marquee", 4, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 8, 4},
        {"Pulse", 5, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 8, 4},
        {"Spectrum_Wave", 6, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 8, 4},
        {"Alternating", 7, 0x01, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 8, 4},
        {"Candle", 8, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 8, 4},
    };
    ExpectModeRows(dev->modes, rows);
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].name, "Loop Connect");
    EXPECT_EQ(dev->GetLEDName(0), "EK LED");
    // The controller is destroyed before the fake HID layer it uses is reset.
    dev.reset();
    FakeHid::Reset();
}

TEST_F(EKDetectionTest, RegistrationAndOpenFailure)
{
    const HIDRegistration rows[] = {{"EK Loop Connect", 0x0483, 0x5750, 0, 0xFFA0, 0x0001}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    // The last argument makes opening the device fail, and detection must then give no controller.
    EXPECT_EQ(DetectOnFake(DetectEKControllers, LOOP_CONNECT, "EK Loop Connect", true), nullptr);
}
