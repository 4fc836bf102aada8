/*
 * Checks the mouse driver on a fake HID node: its mode and zone tables, then the feature reports
 * its actions send. One 8-byte report carries colour, mode and speed together, so colour updates
 * and mode changes share a single format.
 */
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/LogitechController/LogitechG600Controller/LogitechG600ControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const FakeHid::VirtualDevice G600 = HidRecord("/dev/hidraw31", 0x046D, 0xC24A, 1, 0xFF80, 0x0080);
const char* const            NAME = "Logitech G600 Gaming Mouse";

const rgb_color TEAL = ToRGBColor(0x12, 0x34, 0x56);
}

TEST(LogitechG600Test, ModesAndZone)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectLogitechG600Controllers, G600, NAME);
    ASSERT_NE(dev, nullptr);
    const ModeRow modes[] = {
        {"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 1, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 15, 1, 3},
        {"Spectrum Cycle", 2, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 15, 1, 3},
    };
    ExpectModeRows(dev->modes, modes);
    const ZoneRow zones[] = {{"Side Lights", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(dev->zones, zones);
    ASSERT_EQ(dev->leds.size(), 1u);
    EXPECT_EQ(dev->leds[0].name, "All");
    dev.reset();
    FakeHid::Reset();
}

// Every hook sends the one feature report that holds the whole state.
TEST(LogitechG600Test, Traffic)
{
    // The bytes after f1 are red, green, blue, mode value and speed. Breathing at its default
    // speed 3 ends in 01 03; in Direct both are 0 and vanish among the trailing zeros the strings
    // leave out.
    const TrafficCase cases[] = {
        {"a colour change in Direct",
         [](RGBController& d) {
             d.SetColor(0, TEAL);
             d.UpdateLEDs();
         },
         {"feature f1 12 34 56 /8"}},
        {"the zone and the single LED send the same report",
         [](RGBController& d) {
             d.SetColor(0, TEAL);
             d.UpdateZoneLEDs(0);
             d.UpdateSingleLED(0);
         },
         {"feature f1 12 34 56 /8", "feature f1 12 34 56 /8"}},
        {"Breathing at its default speed", SelectNamedMode("Breathing"), {"feature f1 00 00 00 01 03 /8"}},
        {"Spectrum Cycle at speed 15 still sends the LED colour",
         [](RGBController& d) {
             d.SetColor(0, TEAL);
             // SelectNamedMode returns a function, called here at once on d, so the colour set
             // above is already in place when the mode report is built.
             SelectNamedMode("Spectrum Cycle", [](mode& m) { m.speed = 15; })(d);
         },
         {"feature f1 12 34 56 02 0f /8"}},
    };
    ExpectTrafficTable(DetectLogitechG600Controllers, G600, NAME, cases);
}
