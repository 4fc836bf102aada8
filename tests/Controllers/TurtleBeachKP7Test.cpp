/*
 * Tests the keypad controller against a fake HID device and a fake clock. A colour update packs 33
 * LEDs of three bytes into a 99-byte frame, which goes out as two 64-byte output reports, and a
 * keep-alive thread repeats the last frame every 50 ms. The fixture holds that thread in a pause,
 * so time moves only when a test advances the clock and the traffic can be compared exactly. A
 * separate test uses a clock that never holds the thread back, to check shutdown.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTrafficWaits.h"
#include "IdentityRow.h"
#include "PauseWatchClock.h"
#include "ZoneRows.h"

#include "Controllers/TurtleBeachKP7Controller/TurtleBeachKP7ControllerDetect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char* const            NAME   = "Turtle Beach Command Series KP7";
const FakeHid::VirtualDevice KEYPAD = HidRecord("/dev/hidraw6", 0x10F5, 0x503A, 4, 0xFF00, 0x01, L"KP7-12");
const std::string            START  = "feature 0e 00 01 /5";
// Both halves of an all-black frame, with trailing zeros trimmed. The first half has index byte
// 00, which is trimmed as well and leaves only ef; the second keeps its 01.
const std::string            EMPTY_FIRST  = "output ef /64";
const std::string            EMPTY_SECOND = "output ef 01 /64";

std::string Output(const std::string& hex)
{
    // Trimming lets a case spell out only the bytes up to the last non-zero one. A first half with
    // no lit LED therefore comes out equal to EMPTY_FIRST.
    return TrimTrailingZeroBytes("output " + hex + " /64");
}

// Every LED in colour-index order: its name and the frame slot of its three bytes (its value is its index).
const struct
{
    const char* name;
    // The LED's bytes start at three times this number. The slots 0 to 32 each occur once, so the
    // table fills the whole frame without overlap. Look LEDs up by index, not by name: "Key:
    // Number Pad +" and "Key: Number Pad Enter" both occur twice.
    uint32_t    slot;
} LEDS[] = {
    {"Num Lock Indicator", 28},
    {"Shift Mode Indicator", 29},
    {"Key: Shift Mode", 30},
    {"Key: F13", 21},
    {"Key: F14", 0},
    {"Key: F15", 7},
    {"Key: Profile Switch", 14},
    {"Key: Num Lock", 8},
    {"Key: Number Pad /", 22},
    {"Key: Number Pad *", 15},
    {"Key: Number Pad -", 1},
    {"Key: Mode 1", 11},
    {"Key: Number Pad 7", 23},
    {"Key: Number Pad 8", 2},
    {"Key: Number Pad 9", 9},
    {"Key: Number Pad +", 4},
    {"Key: Mode 2", 18},
    {"Key: Number Pad 4", 10},
    {"Key: Number Pad 5", 24},
    {"Key: Number Pad 6", 16},
    {"Key: Number Pad +", 25},
    {"Key: Mode 3", 5},
    {"Key: Number Pad 1", 17},
    {"Key: Number Pad 2", 3},
    {"Key: Number Pad 3", 13},
    {"Key: Number Pad Enter", 12},
    {"Key: Mode 4", 19},
    {"Key: Number Pad 0", 27},
    {"Key: Number Pad .", 6},
    {"Key: Number Pad Enter", 20},
    {"Key: Space", 26},
    {"Wrist Rest 1", 31},
    {"Wrist Rest 2", 32},
};

// The keypad with its keep-alive thread in its first pause.
class TurtleBeachKP7Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dev = DetectOnFake(DetectTurtleBeachKP7Controllers, KEYPAD, NAME);
        ASSERT_NE(dev, nullptr);
        // Waits until the thread is really in its pause. An advance made earlier could pass before
        // the pause began, and the thread would then stay in it.
        ASSERT_TRUE(clock.WaitForPause(50ms));
    }

    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, and dev may be null then. The
        // keep-alive thread pauses on the fake clock, so the clock is advanced during the delete
        // to let the thread finish.
        if(dev)
        {
            EXPECT_TRUE(DeleteWhileAdvancing(dev, clock, 50ms));
        }
        FakeHid::Reset();
    }

    // One colour update, its traffic alone.
    std::vector<std::string> Update(uint32_t led, rgb_color color)
    {
        // Callers get just the two reports of this update: older traffic is cleared first, and the
        // clock stands still, so no resend can slip in. The idle check is an EXPECT because a
        // fatal assertion cannot be used in a function that returns a value.
        FakeHid::ClearReports();
        dev->SetAllColors(0);
        dev->SetColor(led, color);
        dev->UpdateLEDs();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return HidTraffic(KEYPAD.path);
    }

    // Declared before dev and so destroyed after it; the controller's thread uses this clock until
    // the controller is gone.
    PauseWatchClock                clock;
    std::unique_ptr<RGBController> dev;
};

class TurtleBeachKP7DetectionTest : public HIDFamilyDetectionTest<&DetectTurtleBeachKP7Controllers>
{
};
}

TEST_F(TurtleBeachKP7Test, FramePlacesEachLEDInItsSlot)
{
    // Each report has two header bytes and room for 62 frame bytes. Slot 20 covers frame bytes 60
    // to 62, so red and green end the first report and blue opens the second. Slot 28 starts at
    // byte 84, which is 22 bytes into the second.
    struct Case
    {
        const char*              what;
        uint32_t                 led;
        std::vector<std::string> traffic;
    } cases[] = {
        {"F14: frame bytes 0-2", 4, {Output("ef 00 11 22 33"), EMPTY_SECOND}},
        {"Number Pad -: slot 1", 10, {Output("ef 00 00 00 00 11 22 33"), EMPTY_SECOND}},
        {"second Number Pad Enter: slot 20 spans both reports", 29,
         {Output("ef 00" + RepeatBytes(60, "00") + " 11 22"), Output("ef 01 33")}},
        {"F13: slot 21, the second report's first LED after the split", 3,
         {EMPTY_FIRST, Output("ef 01 00 11 22 33")}},
        {"Num Lock Indicator: slot 28", 0, {EMPTY_FIRST, Output("ef 01" + RepeatBytes(22, "00") + " 11 22 33")}},
        {"second wrist-rest LED: frame bytes 96-98", 32,
         {EMPTY_FIRST, Output("ef 01" + RepeatBytes(34, "00") + " 11 22 33")}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Update(c.led, ToRGBColor(0x11, 0x22, 0x33)), c.traffic);
    }
    // LED i red i + 1, green 0x40 + i, blue 0x80 + i: each in its own slot.
    std::vector<uint8_t> frame(99, 0);
    for(uint32_t i = 0; i < std::size(LEDS); i++)
    {
        // No two LEDs share a colour, so swapped slots would show. LED 0 has slot 28 and puts 01
        // 40 80 at frame bytes 84 to 86.
        dev->SetColor(i, ToRGBColor(i + 1, 0x40 + i, 0x80 + i));
        frame[3 * LEDS[i].slot]     = static_cast<uint8_t>(i + 1);
        frame[3 * LEDS[i].slot + 1] = static_cast<uint8_t>(0x40 + i);
        frame[3 * LEDS[i].slot + 2] = static_cast<uint8_t>(0x80 + i);
    }
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    const std::vector<uint8_t> first(frame.begin(), frame.begin() + 62), second(frame.begin() + 62, frame.end());
    EXPECT_EQ(HidTraffic(KEYPAD.path), (std::vector<std::string>{Output("ef 00 " + Hex(first)), Output("ef 01 " + Hex(second))}));
}

TEST_F(TurtleBeachKP7Test, ResendsTheLastFrameEvery50ms)
{
    // Before any colour update the keypad hears only the start report.
    EXPECT_EQ(HidTraffic(KEYPAD.path), std::vector<std::string>{START});
    // Three pauses run out without a report, since there is no frame to repeat before the first
    // update.
    for(int i = 0; i < 3; i++)
    {
        clock.Advance(50ms);
        ASSERT_TRUE(clock.WaitForPause(50ms));
    }
    EXPECT_EQ(HidTraffic(KEYPAD.path), std::vector<std::string>{START});

    const std::vector<std::string> frame = Update(4, ToRGBColor(1, 2, 3));
    ASSERT_EQ(frame.size(), 2u);
    const Clock::time_point sent = FakeHid::Reports(KEYPAD.path).back().at;
    for(size_t n = 1; n <= 3; n++)
    {
        clock.Advance(50ms);
        // The second half completes a frame, so seeing it n + 1 times means the update and n
        // resends are done. The thread must then be back in its pause before the next advance.
        ASSERT_TRUE(WaitForTraffic(KEYPAD.path, frame[1], n + 1));
        ASSERT_TRUE(clock.WaitForPause(50ms));
    }
    std::vector<FakeHid::Report> reports = FakeHid::Reports(KEYPAD.path);
    ASSERT_EQ(reports.size(), 8u);
    // Eight reports are the update and three resends. The halves alternate, and both halves of a
    // frame carry the same fake time: reports 2 and 3 come at 50 ms, 6 and 7 at 150 ms.
    for(size_t i = 2; i < reports.size(); i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(TrafficLine("output", reports[i].bytes, 64), frame[i % 2]);
        EXPECT_EQ(reports[i].at - sent, 50ms * static_cast<int>(i / 2));
    }
}

// It has its own suite name because gtest does not allow TEST and TEST_F in the same suite.
TEST(TurtleBeachKP7StopTest, StopsResendingBeforeTheHandleCloses)
{
    // Every pause runs out at once: the thread resends all the time.
    FakeClock                      clock;
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectTurtleBeachKP7Controllers, KEYPAD, NAME);
    ASSERT_NE(dev, nullptr);
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForTraffic(KEYPAD.path, EMPTY_SECOND, 5));
    dev.reset();
    EXPECT_EQ(FakeHid::OpenHandles(KEYPAD.path), 0);

    // Whole frames only, and nothing once the destructor returned.
    std::vector<std::string> traffic = HidTraffic(KEYPAD.path);
    // One start report plus two per frame makes the count odd, and five frames give at least 11.
    // An even count would mean that the thread was stopped between two halves.
    ASSERT_GE(traffic.size(), 11u);
    EXPECT_EQ(traffic.size() % 2, 1u);
    EXPECT_EQ(traffic.back(), EMPTY_SECOND);
    // This is a real sleep, which gives a thread that was still running the time to add a report.
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(HidTraffic(KEYPAD.path).size(), traffic.size());
    FakeHid::Reset();
}

TEST_F(TurtleBeachKP7Test, AdapterZonesAndLEDs)
{
    ExpectIdentity(*dev, {NAME, "Turtle Beach", "Turtle Beach Command Series KP7 Keypad", "", "KP7-12",
                          "HID: /dev/hidraw6", DEVICE_TYPE_KEYPAD});
    ASSERT_EQ(dev->modes.size(), 1u);
    EXPECT_EQ(dev->modes[0].name, "Direct");
    EXPECT_EQ(dev->modes[0].value, 0);
    EXPECT_EQ(dev->modes[0].flags, 0x20u);
    const ZoneRow zones[] = {
        {"Indicators", ZONE_TYPE_LINEAR, 3, 3, 3, 0},
        {"Keypad", ZONE_TYPE_MATRIX, 28, 28, 28, 0},
        {"Wrist Rest", ZONE_TYPE_LINEAR, 2, 2, 2, 0},
    };
    ExpectZoneRows(dev->zones, zones);
    ASSERT_EQ(dev->leds.size(), 33u);
    for(uint32_t i = 0; i < std::size(LEDS); i++)
    {
        EXPECT_EQ(dev->leds[i].name, LEDS[i].name) << i;
        EXPECT_EQ(dev->leds[i].value, i);
    }
    EXPECT_EQ(dev->leds[15].name, "Key: Number Pad +");
    EXPECT_EQ(dev->leds[20].name, "Key: Number Pad +");
    EXPECT_EQ(dev->leds[31].name, "Wrist Rest 1");
    EXPECT_EQ(dev->leds[32].value, 32u);
    // The map holds indices within the zone, not controller-wide ones. The three indicator LEDs
    // come first, so cell value 27 is LED 30, the space key.
    const matrix_map& m = dev->zones[1].matrix_map;
    ASSERT_EQ(m.height, 7u);
    ASSERT_EQ(m.width, 5u);
    const uint32_t __ = 0xFFFFFFFF;
    EXPECT_EQ(m.map, (std::vector<uint32_t>{0,  1,  2,  3,  __, 4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                            17, 18, 19, 20, 21, 22, 23, 24, __, 25, 26, __, __, __, __, 27, __}));
    EXPECT_EQ(m.map[0 * 5 + 4], 0xFFFFFFFFu);
    EXPECT_EQ(m.map[5 * 5 + 2], 25u);
    EXPECT_EQ(m.map[6 * 5 + 3], 27u);
    EXPECT_EQ(dev->leds[3 + m.map[6 * 5 + 3]].name, "Key: Space");

    // Selecting the mode sends nothing.
    FakeHid::ClearReports();
    dev->SetActiveMode(0);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_TRUE(HidTraffic(KEYPAD.path).empty());
}

TEST_F(TurtleBeachKP7DetectionTest, RegistrationFindsTheKeypad)
{
    const HIDRegistration rows[] = {{NAME, 0x10F5, 0x503A, 4}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 30), std::vector<std::string>{NAME});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{NAME});
    // Paths are numbered from 30, so this is the keypad just found. The second pass must drop it
    // from the list, not keep the earlier controller.
    FakeHid::FailOpen("/dev/hidraw30");
    RunPass();
    EXPECT_TRUE(ControllerNames().empty());
}
