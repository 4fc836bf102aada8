/*
 * Checks the webmail notifier's controller against a fake HID device: the exact reports it writes,
 * its identity, mode and zone, and the USB ids it is registered for. The first two tests call the
 * detector directly, while the last runs a detection pass through the fixture.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/DreamCheekyController/DreamCheekyControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const FakeHid::VirtualDevice NOTIFIER{"/dev/hidraw21", 0x1D34, 0x0004, L"DC-0417"};
const char* const            NAME = "Dream Cheeky Webmail Notifier";

class DreamCheekyDetectionTest : public HIDFamilyDetectionTest<&DetectDreamCheekyControllers>
{
};
}

TEST(DreamCheekyTest, Traffic)
{
    // The colour bytes fit value * 64 / 255, rounded down: 254 gives 63.7 and is sent as 3f, 4
    // gives 1.004 and is sent as 01, and 3 gives 0.75 and is sent as 00. The /9 matches the nine
    // bytes listed. The mode row expects black, so no colour carries over from the rows before it.
    const TrafficCase cases[] = {
        {"detection sends the start-up reports", nullptr,
         {"output 00 1f 02 00 5f 00 00 1f 03 /9", "output 00 00 02 00 5f 00 00 1f 04 /9",
          "output 00 00 00 00 00 00 00 1f 05 /9", "output 00 00 00 00 00 00 00 00 01 /9"}},
        {"255 sends 64, 128 sends 32, 3 sends 0", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(255, 128, 3));
             d.UpdateLEDs();
         },
         {"output 00 40 20 00 00 00 00 1f 05 /9"}},
        {"254 sends 63", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(254, 4, 0));
             d.UpdateSingleLED(0);
         },
         {"output 00 3f 01 00 00 00 00 1f 05 /9"}},
        {"a mode change sends the colour again", [](RGBController& d) { SelectMode(d, 0); },
         {"output 00 00 00 00 00 00 00 1f 05 /9"}},
    };
    ExpectTrafficTable(DetectDreamCheekyControllers, NOTIFIER, NAME, cases);
}

TEST(DreamCheekyTest, IdentityModeAndZone)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectDreamCheekyControllers, NOTIFIER, NAME);
    ASSERT_TRUE(dev);
    // Type 17: accessory.
    ExpectIdentity(*dev, {NAME, "Dream Cheeky", "Dream Cheeky Device", "", "DC-0417", "HID: /dev/hidraw21",
                          static_cast<device_type>(17)});
    const ZoneRow zones[] = {{"LED", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(dev->zones, zones);
    EXPECT_EQ(LEDNamesAndValues(dev->leds), (std::vector<std::pair<std::string, uint32_t>>{{"LED", 0}}));
    const ModeRow modes[] = {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(dev->modes, modes);
    // The controller goes before the fake is reset, so its destructor still finds the device it
    // was opened on.
    dev.reset();
    FakeHid::Reset();
}

TEST_F(DreamCheekyDetectionTest, Registration)
{
    const HIDRegistration rows[] = {{NAME, 0x1D34, 0x0004}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 20), std::vector<std::string>{NAME});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}
