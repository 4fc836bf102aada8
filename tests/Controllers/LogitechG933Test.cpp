/*
 * Checks a two-zone headset controller byte for byte against a fake HID device and a fake clock.
 * Each test detects the controller on the fake device, drives it through RGBController and
 * compares modes, reports, sleeps or read timeouts with literal lists. A traffic line shows a
 * report without its trailing zeros and then its full length, so "11 ff 04 ca /20" is zone 0
 * turned on. The device state is shared, so where a test resets it, the controller goes first.
 */
#include "FakeClock.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/LogitechController/LogitechG933Controller/LogitechG933ControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const FakeHid::VirtualDevice G933 = HidRecord("/dev/hidraw33", 0x046D, 0x0A5B, 3, 0xFF43, 0x0202);
const char* const            NAME = "Logitech G933 Lightsync Headset";

// Stores two colours without a report of its own in the tables below. The six bytes all differ, so
// a swapped zone or channel shows up in the traffic.
void PaintBoth(RGBController& d)
{
    d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
    d.SetColor(1, ToRGBColor(0x44, 0x55, 0x66));
}

std::vector<long long> SleepsMs(FakeClock& clock)
{
    std::vector<long long> out;
    for(Clock::duration d : clock.Sleeps())
    {
        out.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    }
    return out;
}
}

TEST(LogitechG933Test, ModesAndZones)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectLogitechG933Controllers, G933, NAME);
    ASSERT_NE(dev, nullptr);
    const ModeRow modes[] = {
        {"Off", 0, 0, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Direct", 1, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, modes);
    // Off is active straight after detection, which is why the single-LED traffic case expects
    // mode byte 0.
    EXPECT_EQ(dev->GetActiveMode(), 0);
    const ZoneRow zones[] = {{"Logo", ZONE_TYPE_SINGLE, 1, 1, 1, 0}, {"LED Strip", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(dev->zones, zones);
    ASSERT_EQ(dev->leds.size(), 2u);
    EXPECT_EQ(dev->leds[0].name, "Logo");
    // Differs from its zone "LED Strip" in letter case.
    EXPECT_EQ(dev->leds[1].name, "Led Strip");
    dev.reset();
    FakeHid::Reset();
}

TEST(LogitechG933Test, Traffic)
{
    // After 3a come zone, mode, red, green and blue: "3a 01 01 44 55 66 02" paints zone 1 in mode
    // 1. The closing 02 appears with mode 1 and not with mode 0.
    const TrafficCase cases[] = {
        {"Direct turns both zones on, then paints them",
         [](RGBController& d) {
             PaintBoth(d);
             SelectNamedMode("Direct")(d);
         },
         {"output 11 ff 04 ca /20", "output 11 ff 04 ca 01 /20", "output 11 ff 04 3a 00 01 11 22 33 02 /20",
          "output 11 ff 04 3a 01 01 44 55 66 02 /20"}},
        {"Off turns both zones off and sends their colours with mode 0",
         [](RGBController& d) {
             PaintBoth(d);
             SelectNamedMode("Off")(d);
         },
         {"output 11 ff 04 3f /20", "output 11 ff 04 3f 01 /20", "output 11 ff 04 3a 00 00 11 22 33 /20",
          "output 11 ff 04 3a 01 00 44 55 66 /20"}},
        {"a single LED repaints both zones",
         [](RGBController& d) {
             PaintBoth(d);
             d.UpdateSingleLED(1);
         },
         {"output 11 ff 04 3a 00 00 11 22 33 /20", "output 11 ff 04 3a 01 00 44 55 66 /20"}},
    };
    ExpectTrafficTable(DetectLogitechG933Controllers, G933, NAME, cases);
}

// Each report: 1 ms, the write, then 1 ms and a 20 ms read when it went out
// whole, else 10 ms and another try, three tries at most.
TEST(LogitechG933Test, RefusedWritesAreRetriedTwice)
{
    const struct Case
    {
        const char*              what;
        int                      result;
        int                      failures;
        std::vector<std::string> traffic;
        std::vector<long long>   sleeps_ms;
        std::vector<int>         reads;
    } cases[] = {
        {"refused once",
         -1,
         1,
         {"output 11 ff 04 3a /20", "output 11 ff 04 3a /20", "output 11 ff 04 3a 01 /20"},
         {1, 10, 1, 1, 1, 1},
         {20, 20}},
        {"a short write is refused too",
         19,
         1,
         {"output 11 ff 04 3a /20", "output 11 ff 04 3a /20", "output 11 ff 04 3a 01 /20"},
         {1, 10, 1, 1, 1, 1},
         {20, 20}},
        {"refused three times: dropped, the next report goes on",
         -1,
         3,
         {"output 11 ff 04 3a /20", "output 11 ff 04 3a /20", "output 11 ff 04 3a /20", "output 11 ff 04 3a 01 /20"},
         {1, 10, 1, 10, 1, 10, 1, 1},
         {20}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeClock                      clock;
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectLogitechG933Controllers, G933, NAME);
        ASSERT_NE(dev, nullptr);
        // Armed after detection so that the refusals hit the repaint. No colour has been set, so
        // zone 0 prints as "3a" alone and zone 1 as "3a 01".
        FakeHid::FailNext(G933.path, FakeHid::Report::Write, c.result, c.failures);
        clock.ClearSleeps();
        dev->UpdateSingleLED(0);
        EXPECT_EQ(HidTraffic(G933.path), c.traffic);
        // Refused once runs 1, refused, 10, 1, sent, 1 for zone 0 and 1, sent, 1 for zone 1, with
        // a 20 ms read for each report sent.
        EXPECT_EQ(SleepsMs(clock), c.sleeps_ms);
        EXPECT_EQ(ReadTimeouts(G933.path), c.reads);
        dev.reset();
    }
    FakeHid::Reset();
}
