/*
 * Checks the Holtek A1FA mousemat controller on a fake HID device, from detection to the feature
 * reports it sends. Its detector takes the HID wrapper as an argument, so most tests go through a
 * small adapter that supplies the default one, while one test passes a counting wrapper to tally
 * the calls. Mode changes are handled asynchronously, so the colour-sharing test waits for the
 * device to go idle between steps.
 */
#include "CountingHidWrapper.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"
#include "AdapterTables.h"

#include "Controllers/HoltekA1FAController/HoltekA1FAControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const char* PATH = "/dev/hidraw5";

const FakeHid::VirtualDevice MAT = [] {
    FakeHid::VirtualDevice v{PATH, 0x04D9, 0xA1FA};
    v.interface_number = 2;
    v.usage_page       = 0xFF00;
    v.usage            = 0xFF00;
    v.serial_number    = L"MAT-7";
    return v;
}();

// Fits the three-argument detector to the two-argument form the shared helpers call.
DetectedControllers Detect(hid_device_info* info, const std::string& name)
{
    return DetectHoltekA1FAControllers(default_hidapi_wrapper, info, name);
}


class HoltekA1FADetectionTest : public HIDFamilyDetectionTest<&DetectHoltekA1FAControllers>
{
};
}

TEST(HoltekA1FATest, Traffic)
{
    const TrafficCase cases[] = {
        {"Rainbow at speed 5, black", [](RGBController& d) {
             // Speed 5 is the fifth byte, after mode 03; no colour was set, so the colour bytes
             // stay zero.
             d.SetModeSpeed(3, 5);
             SelectMode(d, 3);
         },
         {"feature 00 08 03 20 05 /9"}},
        {"Breathing with random colours", [](RGBController& d) {
             // The red still goes out in random mode: the report ends 70 ff, where per-LED mode
             // has 00 before its colour.
             d.SetColor(0, ToRGBColor(0xFF, 0, 0));
             d.SetModeColorMode(1, MODE_COLORS_RANDOM);
             SelectMode(d, 1);
         },
         {"feature 00 08 01 20 03 70 ff /9"}},
        {"every colour change re-sends the effect", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(1, 2, 3));
             d.UpdateSingleLED(0);
         },
         {"feature 00 08 00 20 00 00 01 02 03 /9"}},
    };
    ExpectTrafficTable(Detect, MAT, "Holtek Mousemat", cases);
}

TEST(HoltekA1FATest, StaticAndBreathingShareTheirColours)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(Detect, MAT, "Holtek Mousemat");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "Holtek Mousemat");
    EXPECT_EQ(dev->GetVendor(), "Holtek");
    EXPECT_EQ(dev->GetDescription(), "Holtek Mousemat Device");
    const ModeRow modes[] = {
        {"Static", 0, 0x30, 1, 7, 7, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 1, 0xB1, 1, 7, 7, MODE_COLORS_PER_LED, 0, 0, 5, 3},
        {"Neon", 2, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 5, 3},
        {"Rainbow", 3, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 5, 3},
    };
    ExpectModeRows(dev->modes, modes);
    ExpectBrightnessRanges(dev->modes, 0, 0, 0);
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].name, "Mousemat");
    EXPECT_EQ(dev->zones[0].type, ZONE_TYPE_SINGLE);
    EXPECT_EQ(dev->GetLEDName(0), "Mousemat");

    SelectMode(*dev, 1);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // Index 6 is the last of the seven mode colours, so the copy into Static has to reach the end
    // of the list.
    dev->SetModeColor(1, 6, ToRGBColor(9, 9, 9));
    SelectMode(*dev, 0);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(dev->GetModeColor(0, 6), ToRGBColor(9, 9, 9));

    // Static gets 1,1,1 and Breathing later gets 5,5,5, so a wrong copy on leaving Neon would show
    // up as 5,5,5.
    dev->SetModeColor(0, 6, ToRGBColor(1, 1, 1));
    SelectMode(*dev, 2);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    dev->SetModeColor(1, 6, ToRGBColor(5, 5, 5));
    SelectMode(*dev, 0);    // from Neon: nothing copied
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(dev->GetModeColor(0, 6), ToRGBColor(1, 1, 1));
    dev.reset();
    FakeHid::Reset();
}

TEST(HoltekA1FATest, EveryCallGoesThroughTheWrapper)
{
    FakeHid::Reset();
    FakeHid::AddDevice(MAT);
    hid_device_info info{};
    info.path                 = const_cast<char*>(PATH);
    // Zeroed just before detection, so that opening the device and reading its serial are counted.
    CountedHidWrapperCalls()  = 0;
    DetectedControllers found = DetectHoltekA1FAControllers(CountingHidWrapper(), &info, "Holtek Mousemat");
    ASSERT_EQ(found.size(), 1u);
    std::unique_ptr<RGBController> dev(found[0]);
    EXPECT_EQ(dev->GetSerial(), "MAT-7");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw5");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_MOUSEMAT);
    dev->UpdateSingleLED(0);
    // Destroyed before the count is read, because closing the device is the fourth call.
    dev.reset();
    EXPECT_EQ(CountedHidWrapperCalls(), 4);    // open, serial, send, close
    EXPECT_EQ(HidTraffic(PATH).size(), 1u);
    FakeHid::Reset();
}

TEST_F(HoltekA1FADetectionTest, WrappedRegistrationFindsTheMat)
{
    const HIDRegistration rows[] = {{"Holtek Mousemat", 0x04D9, 0xA1FA, 2, 0xFF00, 0xFF00}};
    // A detector that takes a wrapper registers in wrapped_records, so the plain list must stay
    // empty.
    EXPECT_TRUE(records.empty());
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(wrapped_records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{"Holtek Mousemat"});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"Holtek Mousemat"});
}
