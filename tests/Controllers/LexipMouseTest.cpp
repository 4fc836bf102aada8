/*
 * Checks the mouse driver through its detection function: a fake mouse is detected, changed
 * through the adapter, and its output reports compared with expected text. The device has a single
 * LED, so whichever update is called, the same complete colour report goes out. The last test
 * covers the registration and a full detection pass.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/LexipMouseController/LexipMouseControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const FakeHid::VirtualDevice MOUSE = [] {
    FakeHid::VirtualDevice v{"/dev/hidraw9", 0x04D8, 0xFD0A};
    v.interface_number = 0;
    v.usage_page       = 0x0001;
    v.usage            = 0x02;
    return v;
}();

// The colour sits in bytes 3 to 5 in the order red, green, blue; the other bytes are the same
// whatever the update.
const std::string COLOR_REPORT = "output 00 24 01 12 34 56 00 64 80 /64";

void SetColor(RGBController& d)
{
    d.SetColor(0, ToRGBColor(0x12, 0x34, 0x56));
}

class LexipMouseDetectionTest : public HIDFamilyDetectionTest<&DetectLexipMouseControllers>
{
};
}

TEST(LexipMouseTest, EveryUpdateWritesTheColour)
{
    const TrafficCase cases[] = {
        {"LED update", [](RGBController& d) { SetColor(d); d.UpdateLEDs(); }, {COLOR_REPORT}},
        {"mode update", [](RGBController& d) { SetColor(d); SelectMode(d, 0); }, {COLOR_REPORT}},
        {"single-LED update", [](RGBController& d) { SetColor(d); d.UpdateSingleLED(0); }, {COLOR_REPORT}},
        {"zone update of a zone that does not exist", [](RGBController& d) { SetColor(d); d.UpdateZoneLEDs(5); },
         {COLOR_REPORT}},
    };
    ExpectTrafficTable(DetectLexipMouseControllers, MOUSE, "Np93 ALPHA - Gaming Mouse", cases);
}

TEST(LexipMouseTest, ModeAndZone)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectLexipMouseControllers, MOUSE, "Np93 ALPHA - Gaming Mouse");
    ASSERT_NE(dev, nullptr);
    ExpectDirectModeOnly(dev->modes);
    const ZoneRow zones[] = {{"Mouse", ZONE_TYPE_LINEAR, 1, 1, 1, 0}};
    ExpectZoneRows(dev->zones, zones);
    dev.reset();
    FakeHid::Reset();
}

TEST_F(LexipMouseDetectionTest, RegistrationFindsTheMouse)
{
    const HIDRegistration rows[] = {{"Np93 ALPHA - Gaming Mouse", 0x04D8, 0xFD0A, 0, 0x0001, 0x02}};
    // An ASSERT inside a helper leaves only the helper, so this wrapper is what stops the test
    // when the registrations differ.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{"Np93 ALPHA - Gaming Mouse"});
    RunPass();
    ASSERT_EQ(ControllerNames(), std::vector<std::string>{"Np93 ALPHA - Gaming Mouse"});
}
