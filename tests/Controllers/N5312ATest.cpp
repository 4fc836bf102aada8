/*
 * Checks one mouse controller against a fake HID device: the reports each action sends, the names,
 * zone, LED and modes it exposes, and its registration. The traffic table pairs an action with the
 * reports expected from it. The device record and name at the top feed the first two tests, while
 * the registration test repeats the ids as literals.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"

#include "Controllers/N5312AController/N5312AControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const char* const NAME = "N5312A USB Optical Mouse";

const FakeHid::VirtualDevice MOUSE = HidRecord("/dev/hidraw9", 0x4E53, 0x5406, 1, 0xFF01, 0x0001);

// Black lists no colour bytes yet keeps the same /8, so trailing zero bytes are left out of this
// text; a shorter line does not mean a shorter report.
const std::string COLOR_REPORT = "feature 07 0b 01 12 34 56 /8";
const std::string BLACK_REPORT = "feature 07 0b 01 /8";

// Colours LED 0 before the action runs, so the colour report has known bytes. The action is
// captured by value because the returned function outlives this call.
std::function<void(RGBController&)> WithColor(std::function<void(RGBController&)> then)
{
    return [then](RGBController& d) {
        d.SetColor(0, ToRGBColor(0x12, 0x34, 0x56));
        then(d);
    };
}

class N5312ADetectionTest : public HIDFamilyDetectionTest<&DetectN5312AControllers>
{
};
}

TEST(N5312ATest, ReportsPerAction)
{
    // A mode report holds the mode's value in its third byte and speed and brightness in its last
    // two: Breathing has value 0, so speed 7 and brightness 10 end in 07 0a.
    const TrafficCase cases[] = {
        {"opening sends the initialisation report", nullptr, {"feature 07 a0 /8"}},
        {"LED update in Direct", WithColor([](RGBController& d) { d.UpdateLEDs(); }), {COLOR_REPORT}},
        {"LED update in Off sends only the colour",
         WithColor([](RGBController& d) { SelectNamedMode("Off")(d);
             // Selecting Off sends reports of its own; clearing before the device is idle could
             // let them arrive late and count as the update's.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             d.UpdateLEDs(); }),
         {COLOR_REPORT}},
        {"single-LED update", WithColor([](RGBController& d) { d.UpdateSingleLED(0); }), {COLOR_REPORT}},
        {"Direct", WithColor(SelectNamedMode("Direct")), {COLOR_REPORT, "feature 07 0a 02 01 01 01 00 64 /8"}},
        {"Breathing, speed 7, brightness 10", WithColor(SelectNamedMode("Breathing", [](mode& m) {
             m.speed      = 7;
             m.brightness = 10;
         })),
         {COLOR_REPORT, "feature 07 0a 00 01 01 01 07 0a /8"}},
        {"Single Breath", WithColor(SelectNamedMode("Single Breath")),
         {COLOR_REPORT, "feature 07 0a 01 01 01 01 01 64 /8"}},
        {"Off sends black", WithColor(SelectNamedMode("Off")), {BLACK_REPORT, "feature 07 0a 03 01 01 01 /8"}},
    };
    ExpectTrafficTable(DetectN5312AControllers, MOUSE, NAME, cases);
}

TEST(N5312ATest, AdapterDescribesTheMouse)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectN5312AControllers, MOUSE, NAME);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->vendor, "Unknown");
    EXPECT_EQ(d->description, "N5312A Device");
    EXPECT_EQ(d->location, "HID: /dev/hidraw9");
    ASSERT_EQ(d->zones.size(), 1u);
    EXPECT_EQ(d->zones[0].name, "Mouse");
    ASSERT_EQ(d->leds.size(), 1u);
    EXPECT_EQ(d->leds[0].name, "LED 1");
    const BrightModeRow rows[] = {
        {{"Direct", 2, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Breathing", 0, 0x31, 0, 0, 0, MODE_COLORS_PER_LED, 0, 1, 10, 1}, 10, 100, 100},
        {{"Single Breath", 1, 0x31, 0, 0, 0, MODE_COLORS_PER_LED, 0, 1, 10, 1}, 10, 100, 100},
        {{"Off", 3, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}, 0, 0, 0},
    };
    ExpectModeRows(d->modes, rows);
    EXPECT_EQ(DetectOnFake(DetectN5312AControllers, MOUSE, NAME, /*open_fails=*/true), nullptr);
    FakeHid::Reset();
}

TEST_F(N5312ADetectionTest, RegistrationFindsTheMouse)
{
    const HIDRegistration rows[] = {{NAME, 0x4E53, 0x5406, 1, 0xFF01, 0x0001}};
    // A fatal failure inside a helper only leaves that helper; this wrapper makes it end the test
    // too.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{NAME});
    RunPass();
    ASSERT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}
