/*
 * Checks the 520-byte colour frame of the Sinowealth 10c keyboard, the keep-alive that repeats it,
 * and the key layout of each listed model. The adapter works on threads of its own, so the fixture
 * waits for traffic, for an idle device and for the keep-alive's pause before it looks at the fake
 * HID log. Time moves just when a test advances the clock, which makes the number of frames per
 * tick exact. A device has to be deleted while the clock is being advanced, because the keep-alive
 * may be sitting in a pause on that clock.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "PauseWatchClock.h"

#include "Controllers/SinowealthController/SinowealthKeyboard10cController/RGBController_SinowealthKeyboard10c.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char* PATH = "/dev/hidraw41";

// Must equal the keep-alive's pause, since WaitForPause looks for a pause of this length and the
// expected frame counts are worked out from it.
constexpr auto TICK = 500ms;

// Sleeps are recorded but leave the clock where it is: the frame's 1 ms pause
// on the update thread would otherwise race the keep-alive's pacing, and only
// the test moves time.
class StillSleepClock : public PauseWatchClock
{
public:
    void SleepFor(Clock::duration d) override
    {
        // SleepFor runs on the thread that sends the frame while the test reads or clears the
        // list, hence the lock.
        std::lock_guard<std::mutex> lock(mutex);
        slept.push_back(d);
    }
    std::vector<Clock::duration> Slept()
    {
        // Returns a copy made under the lock, so the caller can compare it while other threads go
        // on sleeping.
        std::lock_guard<std::mutex> lock(mutex);
        return slept;
    }
    void ClearSlept()
    {
        std::lock_guard<std::mutex> lock(mutex);
        slept.clear();
    }

private:
    std::mutex                   mutex;
    std::vector<Clock::duration> slept;
};

// A frame with every colour black: the header alone.
const std::string BLACK_FRAME = "feature 06 08 00 00 01 00 7a 01 /520";

struct Keyboard10cTest : ::testing::Test
{
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::AddDevice({PATH, 0x258A, 0x010C, L"SN-10C"});
    }
    void TearDown() override
    {
        if(dev)
        {
            // A plain reset would leave the clock standing still while the keep-alive waits in its
            // pause.
            EXPECT_TRUE(DeleteWhileAdvancing(dev, clock, TICK));
        }
        FakeHid::Reset();
    }

    // Returns once the keep-alive's first look has sent its frame and it sits in its pause.
    void Make(uint8_t model)
    {
        // `dev` takes ownership of the adapter below. The callback notes how many handles are open
        // when it runs, so a test can tell whether the device was closed first.
        auto* adapter = new RGBController_SinowealthKeyboard10c(
            new SinowealthKeyboard10cController(hid_open_path(PATH), PATH, "AULA F75"), model, [this] {
                released++;
                open_at_release = FakeHid::OpenHandles(PATH);
            });
        dev.reset(adapter);
        // The order matters: the first frame has to be seen, then finished, and then the
        // keep-alive has to reach its pause. Clearing the log earlier could let that first frame
        // count towards a test.
        ASSERT_TRUE(WaitForTraffic(PATH, BLACK_FRAME, 1));
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        ASSERT_TRUE(clock.WaitForPause(TICK));
        FakeHid::ClearReports();
    }

    // Frames sent over `n` keep-alive ticks, one entry per tick.
    std::vector<size_t> FramesPerTick(int n)
    {
        std::vector<size_t> out;
        for(int i = 0; i < n; i++)
        {
            // Counts by difference, so the log must not be cleared during a tick.
            size_t before = FakeHid::Reports(PATH).size();
            clock.Advance(TICK);
            // Once the keep-alive is back in its pause it has taken its look for this tick, and
            // the idle wait lets a frame it started finish. Counting before either could put the
            // frame into the next tick.
            EXPECT_TRUE(clock.WaitForPause(TICK));
            EXPECT_TRUE(WaitForDeviceIdle(*dev));
            out.push_back(FakeHid::Reports(PATH).size() - before);
        }
        return out;
    }

    // Declared before `dev`, so the clock is destroyed after the device that uses it.
    StillSleepClock                clock;
    std::unique_ptr<RGBController> dev;
    int                            released        = 0;
    // -1 cannot be mistaken for a count of 0, so a callback that never ran shows up.
    int                            open_at_release = -1;
};
}

TEST_F(Keyboard10cTest, FrameCarriesColoursInOrderBehindTheHeader)
{
    struct Case
    {
        const char* what;
        size_t      colors;
    } cases[] = {
        {"none", 0},
        {"one hundred", 100},
        {"the whole colour area", 126},
        {"more than the report holds: cut at 170", 200},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::ClearReports();
        clock.ClearSlept();
        // The bare controller is used without the adapter, so no keep-alive frame can slip into
        // the expected traffic.
        SinowealthKeyboard10cController ctrl(hid_open_path(PATH), PATH, "AULA F75");
        std::vector<rgb_color> colors;
        for(size_t i = 0; i < c.colors; i++)
        {
            // Red i + 1, green 0x40 + i, blue 0xC1 + i: no two channels alike.
            colors.push_back(ToRGBColor(i + 1, 0x40 + i, 0xC1 + i));
        }
        ctrl.SetLEDsDirect(colors);

        std::vector<uint8_t> expected = Bytes("06 08 00 00 01 00 7a 01", 520);
        // Colour i fills bytes 8 + 3i to 10 + 3i. The last one that fits is i = 169, at 515 to
        // 517; i = 170 would need 518 to 520, one byte past the end of a 520-byte report.
        for(size_t i = 0; i < c.colors && i < 170; i++)
        {
            expected[8 + 3 * i]  = static_cast<uint8_t>(i + 1);
            expected[9 + 3 * i]  = static_cast<uint8_t>(0x40 + i);
            expected[10 + 3 * i] = static_cast<uint8_t>(0xC1 + i);
        }
        EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{TrafficLine("feature", expected, 520)}));
        // One pause of 1 ms goes with a frame, even when there are no colours to send.
        EXPECT_EQ(clock.Slept(), (std::vector<Clock::duration>{1ms}));
    }
}

TEST_F(Keyboard10cTest, AFailedFrameIsDroppedWithoutALogLine)
{
    LogRecorder                     log;
    SinowealthKeyboard10cController ctrl(hid_open_path(PATH), PATH, "AULA F75");
    FakeHid::FailNext(PATH, FakeHid::Report::Feature);
    ctrl.SetLEDsDirect({});
    ctrl.SetLEDsDirect({});
    // The refused frame appears in the log as well, so exactly two entries mean that it was not
    // sent again and that the next call still went out.
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{BLACK_FRAME, BLACK_FRAME}));
    EXPECT_EQ(CountAtAnyLevel(log, "SinowealthKeyboard10c"), 0u);
}

TEST_F(Keyboard10cTest, IdentityAndModes)
{
    Make(205);
    ExpectIdentity(*dev, {"AULA F75", "Sinowealth", "Sinowealth Keyboard Device", "", "SN-10C",
                          std::string("HID: ") + PATH, DEVICE_TYPE_KEYBOARD});
    ASSERT_EQ(dev->modes.size(), 2u);
    EXPECT_EQ(dev->modes[0].name, "Off");
    EXPECT_EQ(dev->modes[0].flags, 0u);
    EXPECT_EQ(dev->modes[1].name, "Direct");
    EXPECT_EQ(dev->modes[1].value, 1);
    EXPECT_EQ(dev->modes[1].flags, MODE_FLAG_HAS_PER_LED_COLOR);
    EXPECT_EQ(dev->modes[1].color_mode, MODE_COLORS_PER_LED);
    EXPECT_EQ(dev->GetActiveMode(), 1);
}

TEST_F(Keyboard10cTest, KeepAliveResendsAfterASecondWithoutColours)
{
    Make(205);
    // Ticks every 500 ms; at exactly 1 s the frame is not yet stale.
    EXPECT_EQ(FramesPerTick(6), (std::vector<size_t>{0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(CountTraffic(PATH, BLACK_FRAME), 2u);
}

TEST_F(Keyboard10cTest, AnUpdateFromTheUserPutsTheKeepAliveOff)
{
    Make(205);
    EXPECT_EQ(FramesPerTick(1), (std::vector<size_t>{0}));
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // The update at 0.5 s restarts the count. These ticks fall at 1, 1.5, 2 and 2.5 s, and the
    // frame is more than a second old at 2 s. Without the update it would have been resent at 1.5
    // s.
    EXPECT_EQ(FramesPerTick(4), (std::vector<size_t>{0, 0, 1, 0}));
}

TEST_F(Keyboard10cTest, OffSendsNothingAndKeepsTheKeepAliveQuiet)
{
    Make(205);
    dev->SetActiveMode(0);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_TRUE(HidTraffic(PATH).empty());
    // Four ticks cover 2 s, long enough for Direct to have resent its frame at 1.5 s.
    EXPECT_EQ(FramesPerTick(4), (std::vector<size_t>{0, 0, 0, 0}));
    // An LED update still sends the colours.
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{BLACK_FRAME}));
}

TEST_F(Keyboard10cTest, ReleaseRunsOnceAfterTheHandleClosesAndNothingFollows)
{
    Make(205);
    ASSERT_TRUE(DeleteWhileAdvancing(dev, clock, TICK));
    EXPECT_EQ(released, 1);
    EXPECT_EQ(open_at_release, 0);
    FakeHid::ClearReports();
    // Three seconds is well past the one-second limit, so a keep-alive that survived the deletion
    // would have had reason to send.
    clock.Advance(3s);
    EXPECT_TRUE(HidTraffic(PATH).empty());
}

TEST_F(Keyboard10cTest, KeysSitAtTheirColourAreaPositions)
{
    // An expected LED name. An empty one marks a position in the colour area that has no key, such
    // as LED 6 of the F75.
    struct Named
    {
        uint32_t    led;
        const char* name;
    };
    struct Case
    {
        uint8_t            model;
        const char*        name;
        // `leds` counts positions and `keys` those with a name: the F75 has 90 positions for 80
        // keys, so ten stay unnamed.
        uint32_t           leds, keys;
        std::vector<Named> named;
    } cases[] = {
        {205, "AULA F75", 90, 80,
         {{0, "Key: Escape"}, {6, ""}, {82, "Key: Up Arrow"}, {85, "Key: Delete"}, {89, "Key: Right Arrow"}}},
        {190, "Kreo Swarm", 96, 82, {{84, "Key: Print Screen"}, {95, "Key: Right Arrow"}}},
        {163, "LEOBOG Hi75C Pro", 90, 81, {{86, "Key: End"}, {88, "Key: Page Down"}}},
        {11, "AULA F87 Pro", 102, 87, {{0, "Key: Escape"}, {1, "Key: `"}}},
        {164, "AULA F99", 113, 99, {{90, "Key: Home"}, {108, "Key: Page Down"}}},
        // The key swapped in at the start of row 4 comes before Left Shift in the key list.
        {5, "Redragon K686 Eisa Pro", 113, 100, {{4, "Key: Left Shift"}, {76, "Key: \\ (ISO)"}, {75, "Key: #"}}},
        {32, "Redragon K686 Eisa Pro", 113, 100, {{4, "Key: Left Shift"}, {90, "Key: Insert"}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make(c.model);
        ASSERT_EQ(dev->zones.size(), 1u);
        const zone& z = dev->zones[0];
        EXPECT_EQ(z.name, "Keyboard");
        EXPECT_EQ(z.type, ZONE_TYPE_MATRIX);
        EXPECT_EQ(z.leds_count, c.leds);
        EXPECT_EQ(z.leds_min, c.leds);
        EXPECT_EQ(z.leds_max, c.leds);
        ASSERT_EQ(dev->leds.size(), c.leds);
        uint32_t keys = 0;
        for(uint32_t i = 0; i < c.leds; i++)
        {
            keys += dev->leds[i].name.empty() ? 0 : 1;
            // A named LED stores its own index as its value; an unnamed one stores 0.
            EXPECT_EQ(dev->leds[i].value, dev->leds[i].name.empty() ? 0 : i);
        }
        EXPECT_EQ(keys, c.keys);
        for(const Named& n : c.named)
        {
            EXPECT_EQ(dev->leds[n.led].name, n.name) << "LED " << n.led;
        }
        // Every key cell of the map shows its own LED.
        uint32_t cells = 0;
        for(uint32_t cell : z.matrix_map.map)
        {
            // 0xFFFFFFFF marks a cell without a key. The range check has to come before the cell
            // is used as an index into `leds`.
            if(cell != 0xFFFFFFFF)
            {
                ASSERT_LT(cell, c.leds);
                EXPECT_FALSE(dev->leds[cell].name.empty());
                cells++;
            }
        }
        EXPECT_EQ(cells, c.keys);
        // Must happen before the next Make, whose dev.reset would otherwise delete the old device
        // with the clock standing still.
        ASSERT_TRUE(DeleteWhileAdvancing(dev, clock, TICK));
    }
}

TEST_F(Keyboard10cTest, AKeyColourGoesToItsPosition)
{
    Make(205);
    dev->colors[85] = ToRGBColor(0xAA, 0xBB, 0xCC);    // Delete
    dev->colors[0]  = ToRGBColor(0x01, 0x02, 0x03);    // Escape
    // Escape is LED 0 and follows the 8-byte header directly. Delete is LED 85 and starts at byte
    // 8 + 3 * 85 = 263.
    std::vector<uint8_t> expected = Bytes("06 08 00 00 01 00 7a 01 01 02 03", 520);
    expected[8 + 3 * 85]  = 0xAA;
    expected[9 + 3 * 85]  = 0xBB;
    expected[10 + 3 * 85] = 0xCC;
    // Every kind of LED update sends the whole frame.
    const std::function<void(RGBController&)> updates[] = {
        [](RGBController& d) { d.UpdateLEDs(); },
        [](RGBController& d) { d.UpdateZoneLEDs(0); },
        [](RGBController& d) { d.UpdateSingleLED(85); },
    };
    for(const auto& update : updates)
    {
        FakeHid::ClearReports();
        update(*dev);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{TrafficLine("feature", expected, 520)}));
    }
}
