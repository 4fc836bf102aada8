/*
 * Drives the V2 adapter on a fake HID device and a fake clock, and checks its modes, the reports
 * of a colour update, the periodic resending and the shutdown. A background refresh and the
 * device's update thread both cause traffic, so a test acts, waits for them to settle and then
 * reads the log. The timing tests move the clock by hand through Advance(), while the plain
 * refresh test lets the pauses run out at once to provoke collisions.
 */
#include "CorsairV2TestSupport.h"
#include "FakeClock.h"
#include "HidTraffic.h"
#include "ModeRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <string>
#include <vector>

using namespace CorsairV2Test;

namespace
{
constexpr uint16_t KATAR_PRO = 0x1B93;    // two LEDs, hardware adapter
constexpr uint16_t M55       = 0x1B70;    // two LEDs, software adapter

// Answers the open of resource 0x22 with status 0. With this reply queued the updates open 0x22;
// without it they open 0x01, as the traffic cases show.
void AcceptInterleaved()
{
    ReplyTo({0x00, 0x08, 0x0D, 0x00, 0x22}, 0);
}

class CorsairV2AdapterTest : public AdapterFixture
{
protected:
    // Moves the clock on by `d` and returns once the refresh has looked and
    // sits in its next pause, and what it asked for has been sent.
    void Advance(Clock::duration d)
    {
        clock.Advance(d);
        // After a whole number of intervals the next pause is a full one, otherwise it is what
        // remains. With 12.5 s intervals, d = 20 s leaves 12.5 - 7.5 = 5 s. A failed ASSERT leaves
        // just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(clock.WaitForPause(RGBController_CorsairV2::REFRESH_INTERVAL - (d % RGBController_CorsairV2::REFRESH_INTERVAL)));
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
    }
};
}

TEST_F(CorsairV2AdapterTest, IdentityAndModes)
{
    const ModeRow direct = {"Direct", 0x12, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0};
    const ModeRow stat   = {"Static", 0x207E, 0x50, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0};
    struct Case
    {
        bool                 hw;
        const char*          description;
        std::vector<ModeRow> modes;
    } cases[] = {
        {true, "Corsair Peripheral V2 HW Device", {direct, stat}},
        {false, "Corsair Peripheral V2 SW Device", {direct}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        Make(KATAR_PRO, c.hw, "Corsair Katar Pro");
        EXPECT_EQ(dev->GetName(), "Corsair Katar Pro");
        EXPECT_EQ(dev->GetVendor(), "Corsair");
        EXPECT_EQ(dev->GetDescription(), c.description);
        EXPECT_EQ(dev->GetVersion(), "");
        EXPECT_EQ(dev->GetSerial(), "CV2-0001");
        EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw5");
        ExpectModeRows(dev->modes, c.modes);
        if(c.hw)
        {
            EXPECT_EQ(dev->modes[1].brightness_min, 0u);
            EXPECT_EQ(dev->modes[1].brightness_max, 255u);
            EXPECT_EQ(dev->modes[1].brightness, 255u);
        }
        ASSERT_TRUE(DeleteAdapter(dev, clock));
    }
}

TEST_F(CorsairV2AdapterTest, EveryUpdateSendsTheWholeBufferInTheResourcesLayout)
{
    // The byte after 06 01 matches the data length. It is 8 here, the two bytes 12 00 and three
    // for each of two LEDs. The planar form has 6: both reds, both greens, then both blues.
    const std::string interleaved = "output 00 08 06 01 08 00 00 00 12 00 01 02 03 04 05 06 /65";
    const std::string planar      = "output 00 08 06 01 06 00 00 00 01 04 02 05 03 06 /65";
    const std::string close       = "output 00 08 05 01 /65";
    auto leds = [](RGBController& d) { d.UpdateLEDs(); };
    struct Case
    {
        const char*                         what;
        uint16_t                            pid;
        bool                                hw;
        std::function<void()>               prepare;
        std::function<void(RGBController&)> act;
        std::vector<std::string>            traffic;
    } cases[] = {
        {"HW on 0x22: header and RGB per LED", KATAR_PRO, true, AcceptInterleaved, leds,
         {"output 00 08 0d 01 22 /65", interleaved, close}},
        {"HW on 0x01: planar", KATAR_PRO, true, nullptr, leds, {"output 00 08 0d 01 01 /65", planar, close}},
        {"SW on 0x22: still planar", M55, false, AcceptInterleaved, leds, {"output 00 08 0d 01 22 /65", planar, close}},
        {"zone update: the whole buffer", KATAR_PRO, true, AcceptInterleaved,
         [](RGBController& d) { d.UpdateZoneLEDs(1); }, {"output 00 08 0d 01 22 /65", interleaved, close}},
        {"single LED update: the whole buffer", M55, false, nullptr, [](RGBController& d) { d.UpdateSingleLED(0); },
         {"output 00 08 0d 01 01 /65", planar, close}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make(c.pid, c.hw, "Corsair Mouse", c.prepare);
        dev->SetColor(0, ToRGBColor(1, 2, 3));
        dev->SetColor(1, ToRGBColor(4, 5, 6));
        c.act(*dev);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
        ASSERT_TRUE(DeleteAdapter(dev, clock));
        EXPECT_EQ(HidTraffic(PATH).back(), "output 00 08 01 03 00 01 /65") << "own lighting back at the end";
    }
}

TEST_F(CorsairV2AdapterTest, NewAdapterInDirectSendsOneBlackBufferUnasked)
{
    // Goes through the detector rather than Make(), after which the other tests count buffers from
    // zero. The K55 RGB PRO has six LEDs, so a planar buffer is 3 x 6 = 18 bytes.
    dev = DetectOnFake(DetectCorsairV2SoftwareControllers, Device(0x1BA4), "Corsair K55 RGB PRO");
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(WaitForBuffers(1));
    // With the refresh in its pause and the device idle, a second startup buffer would already be
    // in the log.
    ASSERT_TRUE(clock.WaitForPause());
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(SentBuffers(), std::vector<std::vector<uint8_t>>{std::vector<uint8_t>(18, 0)});
}

// The refresh looks once per 12.5 s interval. At 12.5 and 25 s the last write is less than 30 s
// old, so the third look, at 37.5 s, is the first to send. An update starts the idle time again,
// while the buffer count adds up over the steps.
TEST_F(CorsairV2AdapterTest, RefreshResendsOnlyAfterThirtySecondsWithoutAnUpdate)
{
    Make(M55, false);
    struct Step
    {
        const char*   what;
        bool          update;    // an LED update through the device model first
        int           intervals; // then this many refresh intervals pass
        size_t        buffers;   // buffers sent since Make
    } steps[] = {
        {"12.5 s after the first write", false, 1, 0},
        {"25 s", false, 1, 0},
        {"37.5 s: more than 30 s idle", false, 1, 1},
        {"an update resets the idle time", true, 0, 2},
        {"12.5 s later", false, 1, 2},
        {"25 s later", false, 1, 2},
        {"37.5 s later", false, 1, 3},
    };
    for(const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        if(s.update)
        {
            dev->UpdateLEDs();
            ASSERT_TRUE(WaitForDeviceIdle(*dev));
        }
        for(int i = 0; i < s.intervals; i++)
        {
            // One interval at a time, so that the refresh gets its look after each of them.
            ASSERT_NO_FATAL_FAILURE(Advance(RGBController_CorsairV2::REFRESH_INTERVAL));
        }
        EXPECT_EQ(SentBuffers().size(), s.buffers);
    }
}

TEST_F(CorsairV2AdapterTest, StaticSendsNothingAndStopsTheRefresh)
{
    Make(KATAR_PRO, true);
    dev->SetActiveMode(ModeIndex(*dev, "Static"));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // Four intervals are 50 s, long enough for a resend in Direct.
    for(int i = 0; i < 4; i++)
    {
        ASSERT_NO_FATAL_FAILURE(Advance(RGBController_CorsairV2::REFRESH_INTERVAL));
    }
    EXPECT_TRUE(HidTraffic(PATH).empty());

    dev->SetActiveMode(ModeIndex(*dev, "Direct"));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_TRUE(HidTraffic(PATH).empty()) << "nothing until the next check";
    // The last write is 62.5 s old by now, so this look sends at once.
    ASSERT_NO_FATAL_FAILURE(Advance(RGBController_CorsairV2::REFRESH_INTERVAL));
    EXPECT_EQ(SentBuffers().size(), 1u);
}

// At exit the refresh is woken from its pause: the clock need not move.
TEST_F(CorsairV2AdapterTest, DeletingCutsTheRefreshPauseShort)
{
    Make(M55, false);
    std::vector<std::unique_ptr<RGBController>> devices;
    devices.push_back(std::move(dev));
    EXPECT_TRUE(DeleteWithoutClock(devices, clock, RGBController_CorsairV2::REFRESH_INTERVAL));
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{"output 00 08 01 03 00 01 /65"});
}

// The refresh and the device model's updates together: every lighting write
// goes out whole (open, first report, continuations, close), never mixed.
TEST(CorsairV2Refresh, RefreshAndUpdatesNeverInterleave)
{
    FakeClock clock;    // the refresh's pauses run out at once
    // This keyboard has 193 positions, 579 bytes of colour, so a write needs continuation reports
    // and gives another thread room to cut in.
    std::unique_ptr<RGBController> dev =
        DetectOnFake(DetectCorsairV2HardwareControllers, Device(0x1B7C), "Corsair K100 RGB Optical");
    ASSERT_NE(dev, nullptr);
    for(int i = 0; i < 60; i++)
    {
        dev->SetAllColors(ToRGBColor(i, 0, 0));
        if(i % 3 == 0)
        {
            dev->UpdateLEDs();
        }
        else
        {
            dev->UpdateZoneLEDs(0);
        }
        std::this_thread::sleep_for(3ms);
    }
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // Ends the adapter's threads before the log is read.
    dev.reset();

    // Operation bytes in order: 0d (open 1), 06, 07..., 05 (close), per write.
    std::string ops;
    for(const FakeHid::Report& r : FakeHid::Reports(PATH))
    {
        // Leaves out operations that are not part of a lighting write, such as the 01 sent on
        // deletion.
        if(r.kind == FakeHid::Report::Write && r.bytes[2] >= 0x05)
        {
            ops += r.bytes[2] == 0x0D ? 'o' : r.bytes[2] == 0x06 ? 'f' : r.bytes[2] == 0x07 ? 'c' : 'x';
        }
    }
    ASSERT_GT(ops.size(), 60u * 3);
    size_t writes = 0;
    for(size_t at = 0; at < ops.size(); writes++)
    {
        // A whole write reads o, f, any number of c, then x, for example ofccx. If two writes
        // mixed, an o or f would stand where a c or x belongs.
        ASSERT_EQ(ops.compare(at, 2, "of"), 0) << "write " << writes << " in " << ops;
        size_t end = ops.find_first_not_of('c', at + 2);
        ASSERT_NE(end, std::string::npos);
        ASSERT_EQ(ops[end], 'x') << "write " << writes << " in " << ops;
        at = end + 1;
    }
    FakeHid::Reset();
}

TEST_F(CorsairV2AdapterTest, ReceiverBuildsItsPairedDeviceUnderItsOwnName)
{
    // The pairing query is 09 02 12. Each of the two answers of 0 costs a 120 ms wait before the
    // next try; the third, 0x1B4B, supplies the zones and LEDs, while the name stays the
    // registered one.
    Make(0x1BA6, true, "Corsair Slipstream Wireless Receiver HW", [] {
        ReplyTo({0x00, 0x09, 0x02, 0x12}, 0, 0);         // not paired yet
        ReplyTo({0x00, 0x09, 0x02, 0x12}, 0, 0);
        ReplyTo({0x00, 0x09, 0x02, 0x12}, 0, 0x1B4B);    // a Dark Core RGB SE
    });
    EXPECT_EQ(dev->GetName(), "Corsair Slipstream Wireless Receiver HW");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_MOUSE);
    EXPECT_EQ(dev->zones.size(), 6u);
    EXPECT_EQ(dev->leds.size(), 12u);
    std::vector<Clock::duration> sleeps = clock.ShortSleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 120ms), 2);

    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    std::vector<std::string> traffic = HidTraffic(PATH);
    ASSERT_EQ(traffic.size(), 3u);
    // The paired device is addressed with 09 where the wired tests have 08. rfind from position 0
    // works as a starts-with test.
    for(const std::string& line : traffic)
    {
        EXPECT_EQ(line.rfind("output 00 09 ", 0), 0u) << line;
    }
}
