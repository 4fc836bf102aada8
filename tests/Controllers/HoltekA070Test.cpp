/*
 * Runs the Holtek A070 mouse detector against a fake HID device and checks what comes out. One
 * table drives mode, colour and LED calls and compares the feature reports sent. The other tests
 * check the controller's identity, modes, zone and LED, and that a registration pass finds the
 * mouse. The fake's state is global, so the identity test clears it when done.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"
#include "AdapterTables.h"

#include "Controllers/HoltekA070Controller/HoltekA070ControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const char* PATH = "/dev/hidraw3";

const FakeHid::VirtualDevice MOUSE = [] {
    FakeHid::VirtualDevice v{PATH, 0x04D9, 0xA070};
    // Interface, usage page and usage repeat the values of the row in REGISTRATIONS.
    v.interface_number = 1;
    v.usage_page       = 0xFF00;
    v.usage            = 0x02;
    v.serial_number    = L"HT-1";
    return v;
}();

const HIDRegistration REGISTRATIONS[] = {
    {"Holtek USB Gaming Mouse", 0x04D9, 0xA070, 1, 0xFF00, 0x02},
};

class HoltekA070DetectionTest : public HIDFamilyDetectionTest<&DetectHoltekA070Controllers>
{
};
}

TEST(HoltekA070Test, Traffic)
{
    const TrafficCase cases[] = {
        {"Static sends mode byte 1", [](RGBController& d) { SelectMode(d, 0); }, {"feature 07 0b 01 01 /8"}},
        {"Breathing at speed 4 sends its speed, never the brightness",
         [](RGBController& d) {
             d.SetModeSpeed(1, 4);
             // A decoy: 9 must not show up in the report, whose fourth byte is the speed, 04.
             d.SetModeBrightness(1, 9);
             SelectMode(d, 1);
         },
         {"feature 07 0b 01 04 /8"}},
        {"colour", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x40, 0x80, 0xFF));
             d.UpdateLEDs();
         },
         {"feature 07 0a 00 40 80 ff /8"}},
        {"a single-LED update sends the colour", [](RGBController& d) { d.UpdateSingleLED(7); }, {"feature 07 0a /8"}},
    };
    ExpectTrafficTable(DetectHoltekA070Controllers, MOUSE, "Holtek USB Gaming Mouse", cases);
}

TEST(HoltekA070Test, Identity)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectHoltekA070Controllers, MOUSE, "Holtek USB Gaming Mouse");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "Holtek USB Gaming Mouse");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw3");
    EXPECT_EQ(dev->GetSerial(), "HT-1");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_MOUSE);
    EXPECT_EQ(dev->GetVendor(), "Holtek");
    EXPECT_EQ(dev->GetDescription(), "Holtek USB Gaming Mouse Device");
    // Both modes have value 0, so the speed tells them apart on the wire: Static is fixed at 1,
    // while Breathing runs from 2 to 4 and starts at 3.
    const ModeRow modes[] = {
        {"Static", 0, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 1},
        {"Breathing", 0, 0x31, 0, 0, 0, MODE_COLORS_PER_LED, 0, 2, 4, 3},
    };
    ExpectModeRows(dev->modes, modes);
    ExpectBrightnessRanges(dev->modes, 0, 0, 0);
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].name, "Mouse");
    EXPECT_EQ(dev->zones[0].type, ZONE_TYPE_SINGLE);
    ASSERT_EQ(dev->leds.size(), 1u);
    EXPECT_EQ(dev->leds[0].name, "Mouse");
    EXPECT_TRUE(HidTraffic(PATH).empty());    // nothing is sent while building
    // The controller goes first, while the fake device it was built on still exists.
    dev.reset();
    FakeHid::Reset();
}

TEST_F(HoltekA070DetectionTest, RegistrationFindsTheMouse)
{
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, REGISTRATIONS));
    EXPECT_EQ(AddHIDDevicesFor(REGISTRATIONS, 10), std::vector<std::string>{"Holtek USB Gaming Mouse"});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"Holtek USB Gaming Mouse"});
}
