/*
 * Runs the keyboard driver against a fake HID node and compares its modes, zones and raw reports
 * with fixed tables. Detection builds a controller from the record, the test acts on it through
 * its public calls, and the reports are then read back from the fake. In the expected strings the
 * report type comes first, then the bytes in hex with trailing zeros left out, then the report
 * length after the slash. The fake is shared state, so tests that hold a controller destroy it
 * before they reset the fake.
 */
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/LogitechController/LogitechG213Controller/LogitechG213ControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const FakeHid::VirtualDevice G213 = HidRecord("/dev/hidraw30", 0x046D, 0xC336, 1, 0xFF43, 0x0602);
const char* const            NAME = "Logitech G213";

// Region reports of the five regions, LED n in colour n * 0x10 + 1 (red only).
std::vector<std::string> FiveRegions()
{
    std::vector<std::string> out;
    // Regions count from 1 on the wire while LED indexes count from 0: LED 0 is region 1 in 0x11,
    // and LED 4 is region 5 in 0x51.
    for(int region = 1; region <= 5; region++)
    {
        char line[64];
        snprintf(line, sizeof(line), "output 11 ff 0c 3a %02x 01 %02x 00 00 02 /20", region, region * 0x10 + 1);
        out.push_back(line);
    }
    return out;
}

void PaintFive(RGBController& d)
{
    for(uint32_t i = 0; i < 5; i++)
    {
        // Must give the same colours as FiveRegions: i = 2 yields 0x31, as region 3 does.
        d.SetColor(i, ToRGBColor((i + 1) * 0x10 + 1, 0, 0));
    }
}
}

TEST(LogitechG213Test, ModesAndZone)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectLogitechG213Controllers, G213, NAME);
    ASSERT_NE(dev, nullptr);
    // The last three numbers are the slowest, fastest and default speed. Larger is slower because
    // the speed is sent as a period.
    const ModeRow modes[] = {
        {"Direct", 0xFFFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 0, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Cycle", 3, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 200, 10, 50},
        {"Wave", 4, 0x07, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 200, 10, 50},
        {"Breathing", 2, 0x41, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 200, 10, 50},
    };
    ExpectModeRows(dev->modes, modes);
    EXPECT_EQ(dev->GetActiveMode(), 0);
    const ZoneRow zones[] = {{"Keyboard", ZONE_TYPE_LINEAR, 5, 5, 5, 0}};
    ExpectZoneRows(dev->zones, zones);
    const char* const names[] = {"Left Area", "Middle Area", "Right Area", "Arrow and Homekeys", "Numpad"};
    ASSERT_EQ(dev->leds.size(), 5u);
    for(uint32_t i = 0; i < 5; i++)
    {
        EXPECT_EQ(dev->leds[i].name, names[i]);
        EXPECT_EQ(dev->leds[i].value, i + 1);
    }
    dev.reset();
    FakeHid::Reset();
}

TEST(LogitechG213Test, Traffic)
{
    // The period is speed times 100 in milliseconds, high byte first: 50 gives 5000, or 13 88, and
    // 200 gives 20000, or 4e 20. Wave adds a direction code after it (right 01, down 03, left 06,
    // up 08) and ends with the period's high byte again.
    const TrafficCase cases[] = {
        {"an LED update paints regions 1 to 5 in LED order",
         [](RGBController& d) {
             PaintFive(d);
             d.UpdateLEDs();
         },
         FiveRegions()},
        {"selecting Direct sends no effect, only the five regions",
         [](RGBController& d) {
             PaintFive(d);
             SelectMode(d, 0);
         },
         FiveRegions()},
        {"one LED is its own region",
         [](RGBController& d) {
             d.SetColor(3, ToRGBColor(0xAA, 0xBB, 0xCC));
             d.UpdateSingleLED(3);
         },
         {"output 11 ff 0c 3a 04 01 aa bb cc 02 /20"}},
        {"the zone paints each of its LEDs in its own colour",
         [](RGBController& d) {
             PaintFive(d);
             d.UpdateZoneLEDs(0);
         },
         FiveRegions()},
        {"indices past the end send nothing",
         [](RGBController& d) {
             // The valid indexes are LEDs 0 to 4 and zone 0, so 5 and 1 are the first ones out of
             // range.
             d.UpdateSingleLED(5);
             d.UpdateZoneLEDs(1);
         },
         {}},
        {"Off", SelectNamedMode("Off"), {"output 11 ff 0c 3c /20"}},
        {"Cycle at its default speed: 5000 ms",
         SelectNamedMode("Cycle"),
         {"output 11 ff 0c 3c 00 03 00 00 00 00 00 13 88 64 /20"}},
        {"Wave at speed 200 going up",
         SelectNamedMode("Wave",
                         [](mode& m) {
                             m.speed     = 200;
                             m.direction = MODE_DIRECTION_UP;
                         }),
         {"output 11 ff 0c 3c 00 04 00 00 00 00 00 4e 20 08 00 4e /20"}},
        {"Wave going right", SelectNamedMode("Wave", [](mode& m) { m.direction = MODE_DIRECTION_RIGHT; }),
         {"output 11 ff 0c 3c 00 04 00 00 00 00 00 13 88 01 00 13 /20"}},
        {"Wave going down, then left",
         [](RGBController& d) {
             SelectNamedMode("Wave", [](mode& m) { m.direction = MODE_DIRECTION_DOWN; })(d);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             // 3 is the position of Wave in the mode list, not its value 4. The wait above lets
             // the first report out before the direction changes.
             d.SetModeDirection(3, MODE_DIRECTION_LEFT);
             d.UpdateMode();
         },
         {"output 11 ff 0c 3c 00 04 00 00 00 00 00 13 88 03 00 13 /20",
          "output 11 ff 0c 3c 00 04 00 00 00 00 00 13 88 06 00 13 /20"}},
        {"a horizontal wave has no direction code",
         SelectNamedMode("Wave", [](mode& m) { m.direction = MODE_DIRECTION_HORIZONTAL; }),
         {"output 11 ff 0c 3c 00 04 00 00 00 00 00 13 88 00 00 13 /20"}},
        {"Breathing carries its colour and a 1000 ms period",
         SelectNamedMode("Breathing",
                         [](mode& m) {
                             m.speed     = 10;
                             m.colors[0] = ToRGBColor(0x12, 0x34, 0x56);
                         }),
         {"output 11 ff 0c 3c 00 02 12 34 56 03 e8 00 64 /20"}},
    };
    ExpectTrafficTable(DetectLogitechG213Controllers, G213, NAME, cases);
}

TEST(LogitechG213Test, EveryReportWaitsBoundedForTheAnswer)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectLogitechG213Controllers, G213, NAME);
    ASSERT_NE(dev, nullptr);
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    SelectMode(*dev, 1);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // Five region reports plus the one for Off, mode 1, make six reads of 200 ms.
    EXPECT_EQ(ReadTimeouts(G213.path), std::vector<int>(6, 200));
    dev.reset();
    FakeHid::Reset();
}
