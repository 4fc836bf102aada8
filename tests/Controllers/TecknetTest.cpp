/*
 * Runs the Tecknet mouse detector against a fake HID device and compares the feature reports it
 * sends with expected lines. The traffic table covers colours, modes and speeds, the second test
 * reads the adapter's names, modes and zone, and the third goes through registration and a
 * detection pass. The first two hand MOUSE straight to the detector, whereas the last one builds
 * its device from the registration row.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"

#include "Controllers/TecknetController/TecknetControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const FakeHid::VirtualDevice MOUSE = [] {
    FakeHid::VirtualDevice v{"/dev/hidraw9", 0x04D9, 0xFC05};
    v.interface_number    = 0;
    v.usage_page          = 0xFFA0;
    v.usage               = 1;
    v.manufacturer_string = L"Tecknet";
    v.product_string      = L"M008";
    return v;
}();

void Red(RGBController& d)
{
    d.SetColor(0, ToRGBColor(0xFF, 0x00, 0x00));
}

class TecknetDetectionTest : public HIDFamilyDetectionTest<&DetectTecknetControllers>
{
};
}

TEST(TecknetTest, StateReports)
{
    // The three bytes after 02 04 are the inverted colour, so 0x11 goes out as ee, and an LED
    // nobody has coloured is black and goes out as ff ff ff. The next byte is 03 except in Off.
    // Breathing adds one more for its speed: 1 gives 06, the default 2 gives 03 and 3 gives 01.
    const TrafficCase cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"red logo, colour inverted", [](RGBController& d) { Red(d); d.UpdateLEDs(); },
         {"feature 02 04 00 ff ff 03 /16"}},
        {"every channel inverted in its own byte", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
             d.UpdateLEDs();
         },
         {"feature 02 04 ee dd cc 03 /16"}},
        {"single LED resends the state", [](RGBController& d) { Red(d); d.UpdateSingleLED(0); },
         {"feature 02 04 00 ff ff 03 /16"}},
        {"breathing speed 1", SelectNamedMode("Breathing", [](mode& m) { m.speed = 1; }),
         {"feature 02 04 ff ff ff 03 06 /16"}},
        {"breathing speed 3", SelectNamedMode("Breathing", [](mode& m) { m.speed = 3; }),
         {"feature 02 04 ff ff ff 03 01 /16"}},
        {"direct", SelectNamedMode("Direct"), {"feature 02 04 ff ff ff 03 /16"}},
        {"off: brightness 0", SelectNamedMode("Off"), {"feature 02 04 ff ff ff /16"}},
        {"mode change keeps the colour", [](RGBController& d) {
             Red(d);
             d.UpdateLEDs();
             // Without this wait the red report could arrive after the clear and be counted as
             // part of the mode change.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             SelectNamedMode("Breathing")(d);
         },
         {"feature 02 04 00 ff ff 03 03 /16"}},
    };
    ExpectTrafficTable(DetectTecknetControllers, MOUSE, "Tecknet M008", cases);
}

TEST(TecknetTest, AdapterFromDeviceStrings)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectTecknetControllers, MOUSE, "Tecknet M008");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, "Tecknet M008");
    EXPECT_EQ(d->description, "Tecknet M008");
    EXPECT_EQ(d->location, "HID: /dev/hidraw9");
    const ModeRow modes[] = {
        {"Direct", 0x00, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 0xFF, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Breathing", 0x01, 0x31, 0, 0, 0, MODE_COLORS_PER_LED, 0, 1, 3, 2},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(d->modes, modes));
    const BrightnessRow no_range[] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    ExpectModeBrightness(d->modes, no_range);
    ASSERT_EQ(d->zones.size(), 1u);
    EXPECT_EQ(d->zones[0].name, "Logo");
    EXPECT_EQ(d->leds.size(), 1u);
    // Assigning the next result to d would free this adapter only after the second detection had
    // run, so it has to go first.
    d.reset();

    // Without its strings the mouse takes the registered name.
    FakeHid::VirtualDevice bare = MOUSE;
    bare.manufacturer_string.clear();
    bare.product_string.clear();
    d = DetectOnFake(DetectTecknetControllers, bare, "Tecknet M008");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, "Tecknet M008");
    d.reset();
    EXPECT_EQ(DetectOnFake(DetectTecknetControllers, MOUSE, "Tecknet M008", true), nullptr);
    FakeHid::Reset();
}

TEST_F(TecknetDetectionTest, RegistrationFindsTheMouse)
{
    // The row fixes the usage page and usage, while -1 leaves the interface open.
    const HIDRegistration rows[] = {{"Tecknet M008", 0x04D9, 0xFC05, -1, 0xFFA0, 1}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{"Tecknet M008"});
    RunPass();
    ASSERT_EQ(ControllerNames(), std::vector<std::string>{"Tecknet M008"});
}
