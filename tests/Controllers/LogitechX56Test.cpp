/*
 * Runs the X56 detector on a fake HID device and checks both the controller it builds and the
 * reports that controller sends. The two tests share one device record and one name. Expected
 * traffic is text: the report kind, hex bytes without trailing zeros, then the full length after
 * the slash.
 */
#include "HIDFamilyTraffic.h"
#include "ZoneRows.h"

#include "Controllers/LogitechController/LogitechX56Controller/LogitechX56ControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const FakeHid::VirtualDevice JOYSTICK = HidRecord("/dev/hidraw32", 0x0738, 0x2221, 2, 0xFF00, 0x0001);
const char* const            NAME     = "Logitech X56 Rhino Hotas Joystick";

const rgb_color TEAL = ToRGBColor(0x12, 0x34, 0x56);
}

TEST(LogitechX56Test, ModeAndZone)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectLogitechX56Controllers, JOYSTICK, NAME);
    ASSERT_NE(dev, nullptr);
    ASSERT_EQ(dev->modes.size(), 1u);
    const mode& m = dev->modes[0];
    EXPECT_EQ(m.name, "Direct");
    EXPECT_EQ(m.flags, 0x130u);
    EXPECT_EQ(m.color_mode, MODE_COLORS_PER_LED);
    EXPECT_EQ(m.brightness_min, 0u);
    EXPECT_EQ(m.brightness_max, 100u);
    // 100 is the 0x64 that follows 09 00 02 in the traffic test.
    EXPECT_EQ(m.brightness, 100u);
    const ZoneRow zones[] = {{"X56", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(dev->zones, zones);
    // The controller is destroyed before the fake is cleared, so its teardown cannot touch a fake
    // that was already reset.
    dev.reset();
    FakeHid::Reset();
}

TEST(LogitechX56Test, Traffic)
{
    const TrafficCase cases[] = {
        {"a colour change sends brightness, then colour",
         [](RGBController& d) {
             d.SetColor(0, TEAL);
             d.UpdateLEDs();
         },
         {"feature 09 00 02 64 /64", "feature 09 00 03 12 34 56 /64"}},
        {"brightness 0 through a mode update",
         [](RGBController& d) {
             d.SetColor(0, TEAL);
             // A zero brightness byte drops out with the trailing zeros, so 09 00 02 00 is
             // expected as 09 00 02.
             d.modes[0].brightness = 0;
             d.UpdateMode();
         },
         {"feature 09 00 02 /64", "feature 09 00 03 12 34 56 /64"}},
        {"the zone and the single LED send the pair each",
         [](RGBController& d) {
             // No colour is set here, so the black bytes are trimmed and 09 00 03 stands alone.
             d.UpdateZoneLEDs(0);
             d.UpdateSingleLED(0);
         },
         {"feature 09 00 02 64 /64", "feature 09 00 03 /64", "feature 09 00 02 64 /64", "feature 09 00 03 /64"}},
        {"saving sends only the store report", [](RGBController& d) { d.SaveMode(); }, {"feature 01 01 /64"}},
    };
    ExpectTrafficTable(DetectLogitechX56Controllers, JOYSTICK, NAME, cases);
}
