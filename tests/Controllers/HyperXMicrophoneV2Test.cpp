/*
 * Checks the second microphone controller, which sends output reports and expects an echo for each
 * one. Replies are queued on a fake HID device, so a test decides which reports are answered and
 * how many errors build up. A manual clock then moves the error count, the pause and the
 * keep-alive along. Fixture tests go through detection and the device object, while the error
 * tests call the controller directly.
 */
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "LogRecorder.h"
#include "ManualClock.h"
#include "ModeRows.h"

#include "Controllers/HyperXMicrophoneV2Controller/HyperXMicrophoneV2Controller.h"
#include "Controllers/HyperXMicrophoneV2Controller/HyperXMicrophoneV2ControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char* PATH = "/dev/hidraw8";

// Builds a 64-byte reply that repeats the first two request bytes at offsets 14 and 15, where the
// controller looks for them. The 0x99 in front differs from the 0x44 of the requests, so comparing
// the start of the reply instead would fail.
std::vector<uint8_t> Echo(uint8_t b0, uint8_t b1)
{
    std::vector<uint8_t> r(64, 0);
    r[0]  = 0x99;
    r[14] = b0;
    r[15] = b1;
    return r;
}

// Answers every report of `uploads` live updates correctly.
void QueueLiveAnswers(int uploads)
{
    for(int u = 0; u < uploads; u++)
    {
        FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, {0x44, 0x01}, Echo(0x44, 0x01));
        for(int p = 0; p < 6; p++)
        {
            FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, {0x44, 0x02}, Echo(0x44, 0x02));
        }
    }
}

// Flush reads use a 10 ms timeout and waits for an echo use 2000 ms, so the timeout alone tells
// them apart.
size_t FlushReads()
{
    std::vector<int> t = ReadTimeouts(PATH);
    return static_cast<size_t>(std::count(t.begin(), t.end(), 10));
}

struct MicrophoneV2Test : ::testing::Test
{
    void TearDown() override
    {
        dev.reset();
        FakeHid::Reset();
    }

    // The upload of the first tick uses up one set of answers. Make(2) therefore leaves one
    // answered upload for the test, and Make(1) leaves none.
    void Make(int answered_uploads)
    {
        dev = DetectOnFake(DetectHyperXMicrophoneV2Controllers, {PATH, 0x03F0, 0x02B5}, "HyperX QuadCast 2 S", false,
                           [&] { QueueLiveAnswers(answered_uploads); });
        ASSERT_NE(dev, nullptr);
        ASSERT_TRUE(WaitForUploads(1));    // the first tick asks at once
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        FakeHid::ClearReports();
    }

    // Each upload opens with this one report, so counting it counts uploads, whatever becomes of
    // the six packets after it.
    static size_t Uploads() { return CountTraffic(PATH, "output 44 01 06 /64"); }
    static bool   WaitForUploads(size_t n) { return WaitForTraffic(PATH, "output 44 01 06 /64", n); }

    ManualClock                    clock;
    std::unique_ptr<RGBController> dev;
};
}

TEST_F(MicrophoneV2Test, MatrixAndLiveAndSaveFrames)
{
    Make(2);
    ASSERT_EQ(dev->leds.size(), 108u);
    // Nine rows of twelve, two rows to a source line. The numbers snake through the columns: 0 to
    // 8 climb the eleventh column, 9 to 17 go down the twelfth, then 18 to 26 climb the first and
    // 27 to 35 go down the second. LED values and the matrix map must both match it.
    const std::vector<uint32_t> table = {
        26, 27, 44, 45, 62, 63, 80, 81, 98, 99,  8, 9,  25, 28, 43, 46, 61, 64, 79, 82, 97, 100, 7, 10,
        24, 29, 42, 47, 60, 65, 78, 83, 96, 101, 6, 11, 23, 30, 41, 48, 59, 66, 77, 84, 95, 102, 5, 12,
        22, 31, 40, 49, 58, 67, 76, 85, 94, 103, 4, 13, 21, 32, 39, 50, 57, 68, 75, 86, 93, 104, 3, 14,
        20, 33, 38, 51, 56, 69, 74, 87, 92, 105, 2, 15, 19, 34, 37, 52, 55, 70, 73, 88, 91, 106, 1, 16,
        18, 35, 36, 53, 54, 71, 72, 89, 90, 107, 0, 17};
    std::vector<uint32_t> values;
    for(size_t i = 0; i < dev->leds.size(); i++)
    {
        EXPECT_EQ(dev->leds[i].name, "LED " + std::to_string(i));
        values.push_back(dev->leds[i].value);
    }
    EXPECT_EQ(values, table);
    const matrix_map& map = dev->zones[0].matrix_map;
    ASSERT_EQ(map.height, 9u);
    ASSERT_EQ(map.width, 12u);
    EXPECT_EQ(map.map, table);
    const ModeRow modes[] = {{"Direct", 0, 0x120, 108, 108, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(dev->modes, modes);

    // Red holds the list index, so a swapped or skipped colour shows up in the frames. The nonzero
    // blue keeps the last colour from being dropped as trailing zeros.
    for(size_t i = 0; i < dev->colors.size(); i++)
    {
        dev->colors[i] = ToRGBColor(static_cast<uint8_t>(i), 0, 0xEE);
    }
    // A packet has room for 20 colours. Packets 0 to 4 are full and packet 5 carries the last 8,
    // numbers 100 to 107.
    auto packet = [](uint8_t target, unsigned n) {
        std::string line = "output 44 " + Hex({target, static_cast<uint8_t>(n)}) + " 00";
        for(unsigned k = 0; k < 20 && n * 20 + k < 108; k++)
        {
            line += " " + Hex({static_cast<uint8_t>(n * 20 + k), 0x00, 0xEE});
        }
        return line + " /64";
    };
    std::vector<std::string> live = {"output 44 01 06 /64"};
    std::vector<std::string> save = {"output 44 03 01 06 /64"};
    for(unsigned n = 0; n < 6; n++)
    {
        live.push_back(packet(0x02, n));
        save.push_back(packet(0x04, n));
    }
    save.push_back("output 42 02 00 00 00 e8 03 /64");
    save.push_back("output 40 01 00 00 ff /64");

    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(HidTraffic(PATH), live);
    EXPECT_EQ(ReadTimeouts(PATH), std::vector<int>(7, 2000));
    FakeHid::ClearReports();
    dev->SaveMode();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(HidTraffic(PATH), save);
    // Unanswered, so each of the nine reports waited its 2 s (and flushes came from the fifth error on).
    std::vector<int> waits = ReadTimeouts(PATH);
    // Nine is the opening report, six packets and two closing reports. It also stays one error
    // short of the pause, so the whole save goes out.
    EXPECT_EQ(std::count(waits.begin(), waits.end(), 2000), 9);
}

TEST(MicrophoneV2ErrorTest, EchoCountingFlushAndPause)
{
    ManualClock clock;
    LogRecorder log;
    FakeHid::Reset();
    FakeHid::AddDevice({PATH, 0x03F0, 0x02B5});
    HyperXMicrophoneV2Controller c(hid_open_path(PATH), PATH, "Mic");
    const std::vector<uint8_t>   request = {0x44, 0x01, 0x06};

    // A right echo passes; a wrong one is logged whole, in hex.
    FakeHid::QueueReply(PATH, FakeHid::Report::Read, Echo(0x44, 0x01));
    EXPECT_TRUE(c.WaitForResponse(request, 2000));
    FakeHid::QueueReply(PATH, FakeHid::Report::Read, {0x01, 0xAB});
    EXPECT_FALSE(c.WaitForResponse(request, 2000));
    EXPECT_TRUE(log.Has(LL_WARNING, "but got [0x00 0x00]. Full response: 01ab"));

    // Errors a second apart: no flush before the fifth, a pause at the tenth.
    struct Step
    {
        int  error;    // the error's number in the run
        bool flushed;
        bool paused;
    } steps[] = {{2, false, false}, {3, false, false}, {4, false, false}, {5, true, false},
                 {6, true, false},  {9, true, false},  {10, true, true}};
    // The wrong echo above was already the first error.
    int done = 1;
    for(const Step& s : steps)
    {
        SCOPED_TRACE(s.error);
        for(; done < s.error; done++)
        {
            // Clearing before every error means FlushReads sees only the reads of the latest one.
            FakeHid::ClearReports();
            clock.Advance(1s);
            EXPECT_FALSE(c.WaitForResponse(request, 2000));
        }
        EXPECT_EQ(FlushReads() > 0, s.flushed);
        EXPECT_EQ(c.IsPaused(), s.paused);
    }
    EXPECT_EQ(log.Count(LL_ERROR), 1u);
    EXPECT_TRUE(log.Has(LL_WARNING, "Multiple communication errors detected (5)"));

    // Paused: nothing goes out for 5 s.
    FakeHid::ClearReports();
    c.SendDirect(std::vector<rgb_color>(108, 0));
    c.SaveColors(std::vector<rgb_color>(108, 0));
    EXPECT_TRUE(FakeHid::Reports(PATH).empty());
    clock.Advance(5001ms);
    EXPECT_FALSE(c.IsPaused());

    // Errors more than 10 s apart start the count again: never a flush.
    for(int i = 0; i < 6; i++)
    {
        // Six errors are enough to pass the fifth, where a count that had not restarted would
        // flush.
        FakeHid::ClearReports();
        clock.Advance(11s);
        EXPECT_FALSE(c.WaitForResponse(request, 2000));
        EXPECT_EQ(FlushReads(), 0u) << i;
    }
    FakeHid::Reset();
}

TEST(MicrophoneV2ErrorTest, ShortColourListsGoOutBlack)
{
    ManualClock clock;
    FakeHid::Reset();
    FakeHid::AddDevice({PATH, 0x03F0, 0x02B5});
    HyperXMicrophoneV2Controller c(hid_open_path(PATH), PATH, "Mic");
    // No answers are queued, but seven errors stay below the ten that pause, so all seven reports
    // are sent. The first packet holds the one colour given, and the others are black, which
    // leaves only their header bytes in the text.
    c.SendDirect({ToRGBColor(1, 2, 3)});
    std::vector<std::string> t = HidTraffic(PATH);
    ASSERT_EQ(t.size(), 7u);
    EXPECT_EQ(t[1], "output 44 02 00 00 01 02 03 /64");
    EXPECT_EQ(t[2], "output 44 02 01 /64");
    FakeHid::Reset();
}

// The first steps reach 750 ms and then 1.25 s, either side of the one-second keep-alive. Its
// seven errors plus three from the next update make ten. Four seconds of pause then pass in
// silence, and the last step brings the total to 5.5 s, beyond the 5 s pause.
TEST_F(MicrophoneV2Test, KeepaliveAfterOneSecondNotWhilePaused)
{
    Make(1);
    clock.Advance(750ms);
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(Uploads(), 0u);
    clock.Advance(500ms);
    ASSERT_TRUE(WaitForUploads(1));    // unanswered: seven errors
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    dev->UpdateLEDs();                 // the tenth error pauses
    ASSERT_TRUE(WaitForDeviceIdle(*dev));

    FakeHid::ClearReports();
    for(int i = 0; i < 4; i++)
    {
        clock.Advance(1s);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(Uploads(), 0u);
    clock.Advance(1500ms);    // the pause is over
    EXPECT_TRUE(WaitForUploads(1));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));

    EXPECT_TRUE(SilentAfterDestruction(dev, clock, PATH, 2s));
}

namespace
{
using MicrophoneV2DetectionTest = HIDFamilyDetectionTest<&DetectHyperXMicrophoneV2Controllers>;
}

TEST_F(MicrophoneV2DetectionTest, Registration)
{
    const HIDRegistration expected[] = {{"HyperX QuadCast 2 S", 0x03F0, 0x02B5, 1, 0xFF13, 0xFF00}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, expected));
}
