/*
 * Tests how the HID++ 2.0 controller writes colour frames, by running it against a simulated
 * device and comparing the requests that device recorded, byte by byte. A test first scripts the
 * faults it wants (lost, busy or rejected answers), then sends writes and a commit, and finally
 * checks the result, the log and the adaptive window. Two fixtures share this pattern: one for
 * per-key writes and the 16-byte requests of related features, and one derived from it for 64-byte
 * reports on a second handle. Time comes from the fixture's clock, so waits and pacing can be
 * checked in milliseconds. Request counts cover everything since the last rebuild, which is why
 * table loops rebuild the fixture before cases that count from zero.
 */
#include "Backstop.h"
#include "hidpp/HidppFixture.h"
#include "hidpp/HidppTestAccess.h"

#include "LogRecorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace HidppTest;
using Access = HIDPP20ControllerTestAccess;

// These indexes come back as the first byte of each expected request string ("0c 17", "0b 37"), so
// changing one means changing the strings as well.
constexpr uint8_t PK  = 0x0C; // 0x8081
constexpr uint8_t V1  = 0x0D; // 0x8080
constexpr uint8_t RGB = 0x0B; // effects feature
constexpr uint8_t HS  = 0x0E; // 0x0620

// A write as the stream gets it: function byte, parameters, keys.
struct W
{
    // The function number sits in the high nibble and the low nibble stays 0 here. The device
    // records it with 7 in the low nibble, so a write of 0x10 is counted and printed as 0x17.
    uint8_t              function;
    std::vector<uint8_t> params;
    // Passed separately because the position of the keys in the parameters depends on the
    // function. These are the keys a frame result reports as written or confirmed.
    std::vector<uint8_t> keys;
};

// Parameters are brought to exactly 16 bytes, so a request compares equal whether or not its
// trailing zeros were recorded. The expected strings must therefore spell out all 16.
std::string Line(const HidppSim::Request& r)
{
    std::vector<uint8_t> p = r.params;
    p.resize(16, 0);
    char head[16];
    snprintf(head, sizeof(head), "%02x %02x: ", r.feature_index, r.function);
    return head + Hex(p);
}

// A notification of another feature.
std::vector<uint8_t> Notice()
{
    // Feature index 0x05 is none of the indexes the tests give the controller, so this report
    // can't be an answer to one of its writes.
    std::vector<uint8_t> report = {0x11, 0xFF, 0x05, 0x00};
    report.resize(20, 0);
    return report;
}

// The device's acknowledgement of a very long write.
std::vector<uint8_t> VeryLongAck()
{
    // The answer is a 20-byte 0x11 report although the write it acknowledges is a 64-byte 0x12
    // report. Feature index and function byte are the ones of the write.
    std::vector<uint8_t> report = {0x11, 0xFF, V1, 0x37};
    report.resize(20, 0);
    return report;
}

// `report` due at each of these milliseconds from now.
void QueueAt(const std::vector<int>& ms, const std::vector<uint8_t>& report)
{
    // Read once, so that all offsets count from the same moment: {40, 80} fall due exactly 40 ms
    // apart.
    const Clock::time_point now = Clock::Now();
    for(int at : ms)
    {
        FakeHid::QueueInput(PATH, report, now + std::chrono::milliseconds(at));
    }
}

// Notifications of another feature every 10 ms for two seconds.
void QueueChatter()
{
    std::vector<int> ms;
    for(int k = 1; k <= 200; k++)
    {
        ms.push_back(10 * k);
    }
    QueueAt(ms, Notice());
}

class HIDPP20Frames : public HIDPP20Fixture
{
protected:
    void SetUp() override
    {
        HIDPP20Fixture::SetUp();
        MakeFrames();
    }

    // A per-key device whose acknowledgements echo what each function carries.
    void MakeFrames()
    {
        // Must come before the echo is installed, which needs the simulator. Calling this again in
        // a loop also starts an empty request record, so counts from an earlier case don't carry
        // over.
        Make();
        HIDPP20DeviceInfo& info = ctrl->GetInfo();
        info.perkey_v2_index    = PK;
        EchoPerKeyWrites(*sim, PK);
    }

    void Send(const W& w)
    {
        ctrl->SendPerKeyWrite(PK, w.function, w.params.data(), w.params.size(), w.keys);
    }

    // Writes `n` single-key 0x10 writes (keys 1..n) and commits.
    FrameResult Frame(int n)
    {
        // The key number is cast to one byte, so n must stay at 255 or below. Each write is one
        // four-byte group, the key and its three colour bytes, and thus expects one
        // acknowledgement.
        for(int k = 1; k <= n; k++)
        {
            Send({0x10, {static_cast<uint8_t>(k), 1, 2, 3}, {static_cast<uint8_t>(k)}});
        }
        return ctrl->SendFrameEnd();
    }

    // Compares the whole function byte as recorded, so callers pass 0x17 for writes and 0x77 for
    // the FrameEnd, not 0x10 and 0x70.
    size_t Count(uint8_t index, uint8_t function)
    {
        size_t n = 0;
        for(const HidppSim::Request& r : sim->Requests())
        {
            n += r.feature_index == index && r.function == function ? 1 : 0;
        }
        return n;
    }

    // Requests to `index` (-1: all), as "index function: parameters".
    std::vector<std::string> Lines(int index = -1)
    {
        // Keeps the order of sending, so comparing the whole list checks order and number of the
        // requests as well as their bytes.
        std::vector<std::string> out;
        for(const HidppSim::Request& r : sim->Requests())
        {
            if(index < 0 || r.feature_index == index)
            {
                out.push_back(Line(r));
            }
        }
        return out;
    }
};

// Feeds answers straight into the matcher, without the read path. It returns the position of the
// matched write in sending order, or -1, and appends the keys that write confirms.
TEST_F(HIDPP20Frames, AcknowledgementsMatchByFunction)
{
    struct Answer
    {
        uint8_t              function;
        std::vector<uint8_t> data;
    };
    struct Case
    {
        const char*          name;
        std::vector<W>       writes;
        std::vector<Answer>  answers;
        // One entry for each answer, in order: the write it matched, or -1.
        std::vector<int>     indexes;
        // Collected over all answers of the case, so two answers for two writes of key 3 give {3,
        // 3}.
        std::vector<uint8_t> keys;
        const char*          rejected;
    };
    // What must be echoed depends on the function. 0x10 echoes the key of each four-byte group,
    // with 0xFF for a refused one: {1, 0xFF} confirms key 1 and rejects 2. 0x50 echoes the start
    // of each five-byte range, so ranges 1-5 and 7-8 answer {1, 7}, and {1, 8} fails because 8 is
    // an end. 0x60 echoes the colour and one written key, and {.., 5} then confirms both 4 and 5.
    // Other functions must echo their parameters.
    const Case cases[] = {
        {"key groups", {{0x10, {1, 9, 9, 9, 2, 9, 9, 9}, {1, 2}}}, {{0x10, {1, 2}}}, {0}, {1, 2}, nullptr},
        {"0xFF group rejected", {{0x10, {1, 9, 9, 9, 2, 9, 9, 9}, {1, 2}}}, {{0x10, {1, 0xFF}}}, {0}, {1},
         "zone 0x02 rejected"},
        {"all 0xFF", {{0x10, {1, 9, 9, 9, 2, 9, 9, 9}, {1, 2}}}, {{0x10, {0xFF, 0xFF}}}, {-1}, {}, nullptr},
        {"other key", {{0x10, {1, 9, 9, 9, 2, 9, 9, 9}, {1, 2}}}, {{0x10, {1, 3}}}, {-1}, {}, nullptr},
        {"ranges", {{0x50, {1, 5, 9, 9, 9, 7, 8, 9, 9, 9}, {1, 2, 3, 4, 5, 7, 8}}}, {{0x50, {1, 7}}}, {0},
         {1, 2, 3, 4, 5, 7, 8}, nullptr},
        {"range start differs", {{0x50, {1, 5, 9, 9, 9, 7, 8, 9, 9, 9}, {1, 2, 3, 4, 5, 7, 8}}}, {{0x50, {1, 8}}},
         {-1}, {}, nullptr},
        {"one colour", {{0x60, {0x11, 0x22, 0x33, 4, 5}, {4, 5}}}, {{0x60, {0x11, 0x22, 0x33, 5}}}, {0}, {4, 5},
         nullptr},
        {"one colour, key not written", {{0x60, {0x11, 0x22, 0x33, 4, 5}, {4, 5}}}, {{0x60, {0x11, 0x22, 0x33, 6}}},
         {-1}, {}, nullptr},
        {"other function echoes", {{0x30, {0xAA, 0xBB}, {7}}}, {{0x30, {0xAA, 0xBB}}}, {0}, {7}, nullptr},
        {"other function differs", {{0x30, {0xAA, 0xBB}, {7}}}, {{0x30, {0xAA, 0xBC}}}, {-1}, {}, nullptr},
        {"function picks the write", {{0x50, {1, 1, 0, 0, 0}, {1}}, {0x10, {1, 0, 0, 0}, {1}}}, {{0x10, {1}}}, {1},
         {1}, nullptr},
        {"acknowledged writes skipped", {{0x10, {3, 0, 0, 0}, {3}}, {0x10, {3, 0, 0, 0}, {3}}},
         {{0x10, {3}}, {0x10, {3}}, {0x10, {3}}}, {0, 1, -1}, {3, 3}, nullptr},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so that a rejection logged earlier can't satisfy a later
        // check.
        LogRecorder log;
        for(const W& w : c.writes)
        {
            Send(w);
        }
        std::vector<int>     indexes;
        std::vector<uint8_t> keys;
        for(const Answer& a : c.answers)
        {
            std::vector<uint8_t> d = a.data;
            // The matcher gets a bare pointer without a length, so the buffer is filled up with
            // zeros well past the few bytes a case lists.
            d.resize(60, 0);
            indexes.push_back(ctrl->MatchPerKeyAck(a.function, d.data(), keys));
        }
        EXPECT_EQ(indexes, c.indexes);
        EXPECT_EQ(keys, c.keys);
        if(c.rejected)
        {
            EXPECT_TRUE(log.Has(LL_DEBUG, c.rejected));
        }
        // These writes are never ended with a FrameEnd. Without the reset they would still be
        // waiting for answers in the next case, which counts its writes from 0 again.
        ctrl->ResetFrameState();
    }
}

TEST_F(HIDPP20Frames, UnmatchedAcknowledgementsConfirmOnlyWhenCountsAgree)
{
    // Three 0x10 writes whose acknowledgements echo nothing of them; the first
    // `lost` get no acknowledgement at all.
    struct Case
    {
        int    lost;
        size_t confirmed;
    };
    // Three unmatched answers for three writes can only mean that all arrived, so all keys are
    // confirmed. With one lost, two answers for three writes don't tell which write is missing, so
    // none is confirmed.
    const Case cases[] = {{0, 3}, {1, 0}, {3, 0}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.lost);
        // The simulator takes the bare function number, 1 for 0x10 and 7 for 0x70. The echo 0x55
        // is none of the keys 1 to 3, so no answer can be matched to its write.
        sim->SetAnswer(PK, 1, {0x55});
        sim->Lose(PK, 1, c.lost);
        const FrameResult r = Frame(3);
        EXPECT_TRUE(r.committed);
        EXPECT_EQ(r.written_keys, (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(r.confirmed_keys.size(), c.confirmed);
    }
}

TEST_F(HIDPP20Frames, WindowHalvesOnLossAndGrowsAfterSixteenCleanFrames)
{
    // The window starts at 8, halves to 4 and then 2, and a third loss leaves it at 2, the lower
    // limit.
    const uint64_t after_loss[] = {4, 2, 2};
    for(uint64_t expected : after_loss)
    {
        sim->Lose(PK, 1, 1);
        const FrameResult r = Frame(2);
        // The first acknowledgement is the lost one, so key 1 stays unconfirmed while key 2 is
        // still matched by its own echo.
        EXPECT_EQ(r.confirmed_keys, (std::vector<uint8_t>{2}));
        EXPECT_EQ(ctrl->GetAckWindow(), expected);
    }
    // Fifteen clean frames must leave the window alone. The sixteenth then adds one, so growth is
    // a step from 2 to 3 and not a doubling.
    for(int i = 0; i < 15; i++)
    {
        Frame(2);
    }
    EXPECT_EQ(ctrl->GetAckWindow(), 2u);
    const FrameResult r = Frame(2);
    EXPECT_TRUE(r.committed);
    EXPECT_EQ(r.confirmed_keys, r.written_keys);
    EXPECT_EQ(ctrl->GetAckWindow(), 3u);
}

TEST_F(HIDPP20Frames, LinkStatisticsLoggedOncePerTroubledMinute)
{
    LogRecorder log;
    // Trouble in the first frame only. The frame 61 s later closes that minute and is itself
    // counted, hence "2 frames, 1 partial". The third frame closes a minute without losses, which
    // logs nothing, so exactly one line is expected.
    sim->Lose(PK, 1, 1);
    Frame(2);
    clock.Advance(std::chrono::seconds(61));
    Frame(2);
    clock.Advance(std::chrono::seconds(61));
    Frame(2);
    EXPECT_EQ(log.Texts(LL_DEBUG, "per-key link"),
              (std::vector<std::string>{"[LogitechHID++ /dev/hidraw40] per-key link, last 60s: 2 frames, 1 partial, "
                                        "0 aborted, 0 without FrameEnd ack, 1 ACKs lost, window 4"}));
}

TEST_F(HIDPP20Frames, StalledStreamAbortsTheFrameWithoutFrameEnd)
{
    FakeHid::SetTimedReads();
    // Reports of another feature do not extend the stall wait.
    for(bool chatter : {false, true})
    {
        SCOPED_TRACE(chatter ? "chatter" : "quiet");
        MakeFrames();
        LogRecorder log;
        // Exactly one full window of acknowledgements is lost, so nothing frees a place for the
        // ninth write.
        sim->Lose(PK, 1, 8);
        if(chatter)
        {
            // Queued right before the frame because the reports are timed from now. They keep
            // arriving during the stall and the drain.
            QueueChatter();
        }
        const long long   start = clock.ElapsedMs();
        const FrameResult r     = Frame(10);
        EXPECT_FALSE(r.committed);
        EXPECT_TRUE(r.confirmed_keys.empty());
        // All ten keys handed over are listed, although only eight writes reached the device.
        // Written keys therefore don't prove that anything was sent; only the confirmed ones do.
        EXPECT_EQ(r.written_keys.size(), 10u);
        // Eight writes fill the window; the ninth waits 60 ms and gives up.
        EXPECT_EQ(Count(PK, 0x17), 8u);
        EXPECT_EQ(Count(PK, 0x77), 0u);
        EXPECT_TRUE(log.Has(LL_DEBUG, "per-key ACK stream stalled (8 in flight)"));
        EXPECT_GE(clock.ElapsedMs() - start, 60);
        // 60 ms of stall, then 150 ms of drain.
        EXPECT_LE(clock.ElapsedMs() - start, 60 + 150 + 25);
        // Halved from 8 in both passes, since each starts with a new controller.
        EXPECT_EQ(ctrl->GetAckWindow(), 4u);

        // The next frame starts clean.
        const FrameResult next = Frame(1);
        EXPECT_TRUE(next.committed);
        EXPECT_EQ(next.confirmed_keys, (std::vector<uint8_t>{1}));
    }
}

TEST_F(HIDPP20Frames, FrameEndPollsBusyWithinItsBudget)
{
    FakeHid::SetTimedReads();
    struct Case
    {
        const char* name;
        int         busy;
        uint8_t     error;
        bool        committed;
        size_t      min_frame_ends;
        size_t      max_frame_ends;
    };
    // Busy twice means two refused FrameEnds and one accepted, so three in all. Another error
    // isn't polled again. When busy never ends, polls 10 ms apart fit about 25 times into 250 ms,
    // so the bounds are 20 and 26.
    const Case cases[] = {
        {"busy twice", 2, 0, true, 3, 3},
        {"other error", 0, 0x05, false, 1, 1},
        {"busy throughout", 1000, 0, false, 20, 26},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeFrames();
        sim->Busy(PK, 7, c.busy);
        sim->Error(PK, 7, c.error);
        const long long   start = clock.ElapsedMs();
        const FrameResult r     = Frame(1);
        EXPECT_EQ(r.committed, c.committed);
        EXPECT_GE(Count(PK, 0x77), c.min_frame_ends);
        EXPECT_LE(Count(PK, 0x77), c.max_frame_ends);
        // 250 ms for the FrameEnd, then 150 ms of drain after a failure.
        EXPECT_LE(clock.ElapsedMs() - start, 250 + 150 + 25);
    }
}

TEST_F(HIDPP20Frames, BusyFrameEndTeachesThePacing)
{
    // Zero means that nothing has been learnt yet, so the first frame goes to its FrameEnd without
    // a pacing delay.
    EXPECT_EQ(ctrl->GetAckLatencyMs(), 0.0f);
    sim->Busy(PK, 7, 2);
    clock.ClearSleeps();
    ASSERT_TRUE(Frame(4).committed);
    // No pacing yet: the polls wait 10 ms each.
    EXPECT_EQ(clock.Sleeps(), (std::vector<Clock::duration>{std::chrono::milliseconds(10),
                                                            std::chrono::milliseconds(10)}));
    // 20 ms for 4 keys: 0.3 x 5000 ms per 1000 keys.
    EXPECT_FLOAT_EQ(ctrl->GetAckLatencyMs(), 1500.0f);

    clock.ClearSleeps();
    ASSERT_TRUE(Frame(4).committed);
    // 1500 ms per 1000 keys is 6 ms for 4 keys, slept once before the FrameEnd. The two busy
    // answers are used up, so no poll follows and the estimate stays as it is.
    EXPECT_EQ(clock.Sleeps(), (std::vector<Clock::duration>{std::chrono::milliseconds(6)}));
    EXPECT_FLOAT_EQ(ctrl->GetAckLatencyMs(), 1500.0f);

    // The 32nd frame paced above 5 ms waits 5 ms less; without a BUSY poll it
    // pulls the estimate toward that delay: 0.3 x 250 + 0.7 x 1500.
    for(int i = 0; i < 30; i++)
    {
        // The 6 ms frame above was the first paced one, and these 30 make it 31. The next is the
        // 32nd, which sleeps 6 - 5 = 1 ms; 1 ms for 4 keys is the 250 ms per 1000 keys in the
        // formula above.
        ASSERT_TRUE(Frame(4).committed);
    }
    clock.ClearSleeps();
    ASSERT_TRUE(Frame(4).committed);
    EXPECT_EQ(clock.Sleeps(), (std::vector<Clock::duration>{std::chrono::milliseconds(1)}));
    EXPECT_FLOAT_EQ(ctrl->GetAckLatencyMs(), 1125.0f);
}

TEST_F(HIDPP20Frames, DeepSleepAfterFiveUncommittedFramesWhileAsleep)
{
    LogRecorder log;
    // Loses the answers to the FrameEnd, not to the writes, and more of them than this test sends.
    sim->Lose(PK, 7, 100);
    for(int i = 0; i < 4; i++)
    {
        Access::SetPowerState(*ctrl, 3);
        EXPECT_FALSE(Frame(1).committed);
    }
    // An uncommitted frame while awake does not count.
    Access::SetPowerState(*ctrl, 0);
    // This failure neither adds to the count nor clears it: four failures asleep came before, and
    // the next one asleep is the fifth and triggers the report.
    Frame(1);
    EXPECT_FALSE(ctrl->IsDeepSleepReported());
    Access::SetPowerState(*ctrl, 3);
    Frame(1);
    EXPECT_TRUE(ctrl->IsDeepSleepReported());
    Frame(1);
    EXPECT_EQ(log.Count(LL_DEBUG, "Device entered deep sleep (5 consecutive FrameEnd failures)"), 1u);
    // The shorter text also finds messages worded differently, so the transition was logged once
    // in any form, even after the sixth failure asleep.
    EXPECT_EQ(log.Count(LL_DEBUG, "Device entered deep sleep"), 1u);
}

TEST_F(HIDPP20Frames, NoFrameEndWithoutPerKeyFeature)
{
    // In HID++ 2.0 index 0 belongs to the root feature, so it can stand for "not present". A
    // FrameEnd sent with it would reach the root feature instead.
    ctrl->GetInfo().perkey_v2_index = 0;
    const FrameResult r             = ctrl->SendFrameEnd();
    EXPECT_FALSE(r.committed);
    EXPECT_TRUE(sim->Requests().empty());
}

TEST_F(HIDPP20Frames, RetryPaintsBackOffThenRefuse)
{
    const int64_t delays[] = {50, 100, 200, 400, 800};
    for(int64_t d : delays)
    {
        // In ns of the clock, as the power thread compares it.
        const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::Now().time_since_epoch())
                                .count();
        ASSERT_TRUE(ctrl->ScheduleRetryPaint());
        // The deadline is compared exactly, which works only because the test's clock doesn't run
        // on between the two calls.
        EXPECT_EQ(ctrl->GetRetryPaintDeadline() - now, d * 1000000);
        Access::FireRetryPaint(*ctrl);
    }
    LogRecorder log;
    EXPECT_FALSE(ctrl->ScheduleRetryPaint());
    // 0 stands for no retry pending, so a refused request leaves no deadline behind.
    EXPECT_EQ(ctrl->GetRetryPaintDeadline(), 0);
    EXPECT_TRUE(log.Has(LL_DEBUG, "retry paint budget exhausted (5 attempts)"));
    // The adapter's reset gives a fresh budget.
    EXPECT_EQ(ctrl->TakeRetryPaintCount(), 5u);
    EXPECT_TRUE(ctrl->ScheduleRetryPaint());
}

TEST_F(HIDPP20Frames, FrameWriterPaintsOnlyTheNewestWaitingFrame)
{
    // The mutex guards the painted list and the release flag, which the writer's thread and the
    // test both use.
    std::mutex                         m;
    std::condition_variable            cv;
    std::vector<std::vector<uint32_t>> painted;
    bool                               release = false;
    ctrl->StartFrameWriter([&](std::vector<uint32_t>& frame) {
        std::unique_lock<std::mutex> lock(m);
        painted.push_back(frame);
        cv.notify_all();
        // Holds the writer inside frame 1 until the test releases it. The wait gives up the mutex,
        // so the test can look at the list meanwhile. The flag stays true afterwards, so later
        // frames return at once.
        cv.wait_for(lock, BACKSTOP, [&] { return release; });
    });
    ASSERT_TRUE(ctrl->IsFrameWriterRunning());
    ctrl->SubmitFrame({1});
    {
        std::unique_lock<std::mutex> lock(m);
        // Frame 1 must be inside the painter before more are submitted; otherwise frame 2 could
        // replace it while it waits, and the painted list would differ.
        ASSERT_TRUE(cv.wait_for(lock, BACKSTOP, [&] { return painted.size() == 1; }));
    }
    // The painter is busy with frame 1: these replace each other.
    ctrl->SubmitFrame({2});
    ctrl->SubmitFrame({3});
    ctrl->SubmitFrame({4, 4});
    {
        std::unique_lock<std::mutex> lock(m);
        release = true;
        cv.notify_all();
        ASSERT_TRUE(cv.wait_for(lock, BACKSTOP, [&] { return painted.size() == 2; }));
    }
    // During a link change the frame is held, not dropped, until the link is back.
    Access::SetStopping(*ctrl, true);
    ctrl->SubmitFrame({6});
    // Gives the writer time to paint the held frame by mistake. Without the pause the next check
    // could pass merely because the thread hadn't run yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    {
        std::unique_lock<std::mutex> lock(m);
        EXPECT_EQ(painted.size(), 2u);
    }
    Access::SetStopping(*ctrl, false);
    {
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, BACKSTOP, [&] { return painted.size() == 3; }));
    }
    // From here on the list is read without the mutex, which is fine only because the writer has
    // stopped.
    ctrl->StopFrameWriter();
    EXPECT_FALSE(ctrl->IsFrameWriterRunning());
    EXPECT_EQ(painted, (std::vector<std::vector<uint32_t>>{{1}, {4, 4}, {6}}));
    // Frames after the stop are dropped.
    ctrl->SubmitFrame({5});
    EXPECT_EQ(painted.size(), 3u);
}

TEST_F(HIDPP20Frames, PerKeyCommandsBuildTheirWrites)
{
    const rgb_color red = ToRGBColor(0x11, 0x22, 0x33);

    std::vector<HIDPP20PerKeyColor> entries;
    for(uint32_t k = 1; k <= 9; k++)
    {
        // Ids 0x101 to 0x109 go out as their low byte, 1 to 9. The red value equals that byte, so
        // "03 03 00 00" is key 3 with red 3. Four entries fit one write, so nine need three
        // writes.
        entries.push_back({0x100 + k, ToRGBColor(k, 0, 0)});
    }
    ctrl->WritePerKeyColors(entries);
    FrameResult r = ctrl->SendFrameEnd();
    EXPECT_EQ(Lines(PK), (std::vector<std::string>{
                             "0c 17: 01 01 00 00 02 02 00 00 03 03 00 00 04 04 00 00",
                             "0c 17: 05 05 00 00 06 06 00 00 07 07 00 00 08 08 00 00",
                             "0c 17: 09 09 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
                             "0c 77: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
                         }));
    EXPECT_EQ(r.confirmed_keys, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    struct Case
    {
        const char*              name;
        std::vector<uint16_t>    zones;
        std::vector<std::string> lines;
        std::vector<uint8_t>     keys;
    };
    // Ids 0 and above 255 are left out, so {5, 3, 300, 9, 0} leaves 5, 3 and 9, sent as the single
    // range 3 to 9. The confirmed keys are those three in zone order, not every number in the
    // range. If no id remains, nothing is written.
    const Case cases[] = {
        {"range of the wire ids",
         {5, 3, 300, 9, 0},
         {"0c 57: 03 09 11 22 33 00 00 00 00 00 00 00 00 00 00 00",
          "0c 77: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
         {5, 3, 9}},
        {"only ids above 255", {256, 300}, {}, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeFrames();
        ctrl->GetInfo().perkey_zones = c.zones;
        ctrl->FillPerKeyRange(red);
        // A FrameEnd would itself appear in the request list, which must stay empty when there was
        // nothing to fill.
        if(!c.lines.empty())
        {
            r = ctrl->SendFrameEnd();
            EXPECT_EQ(r.confirmed_keys, c.keys);
        }
        EXPECT_EQ(Lines(), c.lines);
    }
}

TEST_F(HIDPP20Frames, ClusterEffectRequestsFollowTheEffectId)
{
    HIDPP20DeviceInfo& info = ctrl->GetInfo();
    info.rgb_index          = RGB;
    info.fn_set_effect      = 0x30;
    struct Case
    {
        uint16_t    id;
        uint8_t     r, g, b, intensity;
        const char* bytes;
    };
    // Each argument has its own value, so a byte shows where it came from. For id 4, 0x1234 is
    // split, with 34 at byte 8 and 12 at byte 11, and an intensity of 0 becomes 1. Black changes a
    // mode byte: byte 5 for id 1 and byte 2 for id 7. Ids 2 and 30 give the same plain layout of
    // colour followed by 0x1234.
    const Case cases[] = {
        {1, 0x11, 0x22, 0x33, 0x44, "02 03 11 22 33 02 00 00 00 00 00 00 01 00 00 00"},
        {1, 0, 0, 0, 0x44, "02 03 00 00 00 00 00 00 00 00 00 00 01 00 00 00"},
        {3, 0x11, 0x22, 0x33, 0x44, "02 03 00 00 00 00 00 12 34 44 00 00 01 00 00 00"},
        {15, 0x11, 0x22, 0x33, 0x44, "02 03 00 00 00 00 00 12 34 44 00 00 01 00 00 00"},
        {16, 0x11, 0x22, 0x33, 0x44, "02 03 00 00 00 00 00 12 34 44 00 00 01 00 00 00"},
        {4, 0x11, 0x22, 0x33, 0x44, "02 03 00 00 00 00 00 00 34 55 44 12 01 00 00 00"},
        {4, 0x11, 0x22, 0x33, 0, "02 03 00 00 00 00 00 00 34 55 01 12 01 00 00 00"},
        {7, 0, 0, 0, 0x44, "02 03 01 00 00 00 00 12 34 00 00 00 01 00 00 00"},
        {7, 0x11, 0x22, 0x33, 0x44, "02 03 00 11 22 33 00 12 34 00 00 00 01 00 00 00"},
        {10, 0x11, 0x22, 0x33, 0x44, "02 03 11 22 33 12 34 00 44 00 00 00 01 00 00 00"},
        {11, 0x11, 0x22, 0x33, 0x44, "02 03 11 22 33 00 12 34 00 00 00 00 01 00 00 00"},
        {14, 0x11, 0x22, 0x33, 0x44, "02 03 00 00 00 00 00 00 12 34 44 00 01 00 00 00"},
        {21, 0x11, 0x22, 0x33, 0x44, "02 03 00 ff 00 00 00 00 12 34 44 00 01 00 00 00"},
        {22, 0x11, 0x22, 0x33, 0x44, "02 03 00 ff 00 00 00 00 12 34 44 55 01 00 00 00"},
        {23, 0x11, 0x22, 0x33, 0x44, "02 03 11 22 33 ff 00 00 12 34 00 00 01 00 00 00"},
        {2, 0x11, 0x22, 0x33, 0x44, "02 03 11 22 33 12 34 00 00 00 00 00 01 00 00 00"},
        {30, 0x11, 0x22, 0x33, 0x44, "02 03 11 22 33 12 34 00 00 00 00 00 01 00 00 00"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        // The controller is kept for all cases, so the list grows. Exactly one new request may
        // appear, and that last one is compared.
        const size_t before = sim->Requests().size();
        ctrl->SetClusterEffect(2, 3, c.id, c.r, c.g, c.b, 0x1234, c.intensity, 0x55, 0x01);
        const std::vector<HidppSim::Request> requests = sim->Requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(Line(requests.back()), std::string("0b 37: ") + c.bytes);
    }
}

TEST_F(HIDPP20Frames, HeadsetZonesGroupedByColour)
{
    const rgb_color red  = ToRGBColor(0xFF, 0, 0);
    const rgb_color blue = ToRGBColor(0, 0, 0xFF);
    struct Case
    {
        const char*              name;
        std::vector<uint8_t>     zones;
        std::vector<rgb_color>   colours;
        std::vector<std::string> lines;
    };
    // A write holds the colour, a count and the zones: 3 + 1 + 12 = 16 bytes, so zones 13 and 14
    // of one colour aren't sent. With zones 1 to 3 and colours blue and red, zone 3 repeats red.
    // The red group goes first because groups are ordered by colour value, not by zone. A closing
    // 0x67 request follows only if something was written.
    const Case cases[] = {
        {"two zones, one colour", {1, 2}, {red}, {"0e 57: ff 00 00 02 01 02 00 00 00 00 00 00 00 00 00 00",
                                                  "0e 67: 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"}},
        {"last colour repeats, groups by value", {1, 2, 3}, {blue, red},
         {"0e 57: ff 00 00 02 02 03 00 00 00 00 00 00 00 00 00 00",
          "0e 57: 00 00 ff 01 01 00 00 00 00 00 00 00 00 00 00 00",
          "0e 67: 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"}},
        {"twelve of one colour", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {red},
         {"0e 57: ff 00 00 0c 01 02 03 04 05 06 07 08 09 0a 0b 0c",
          "0e 67: 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"}},
        {"no colours", {1, 2}, {}, {}},
        {"no zones", {}, {red}, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make();
        ctrl->GetInfo().headset_index = HS;
        ctrl->GetInfo().headset_zones = c.zones;
        ctrl->WriteHeadsetZones(c.colours);
        EXPECT_EQ(Lines(HS), c.lines);
    }
}

TEST_F(HIDPP20Frames, PerKeyPreparations)
{
    struct Case
    {
        const char*              name;
        bool                     observed;
        size_t                   clusters;
        std::vector<uint16_t>    zones;
        std::vector<std::string> lines;
    };
    // The first preparation sends one request per cluster, then one black key and a commit. The
    // key is the low byte of the first zone, so 0x104 gives 04; without zones both are skipped.
    // The effect-card preparation sends two requests to ff instead, and neither a key nor a
    // commit.
    const Case cases[] = {
        {"clusters off, primer key", false, 2, {0x104, 5},
         {"0b 37: 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00",
          "0b 37: 01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00",
          "0c 17: 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
          "0c 77: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"}},
        {"no clusters", false, 0, {7},
         {"0c 17: 07 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
          "0c 77: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"}},
        {"no zones", false, 1, {}, {"0b 37: 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00"}},
        {"effect cards", true, 1, {},
         {"0b 37: ff 02 00 00 00 00 00 00 ab cd 00 00 01 00 00 00",
          "0b 37: ff 03 00 00 00 00 00 00 00 00 00 00 01 00 00 00"}},
        {"effect cards, no cluster", true, 0, {},
         {"0b 37: ff 02 00 00 00 00 00 00 ab cd 00 00 01 00 00 00",
          "0b 37: ff 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make();
        HIDPP20DeviceInfo& info      = ctrl->GetInfo();
        info.rgb_index               = RGB;
        info.fn_set_effect           = 0x30;
        info.perkey_v2_index         = PK;
        info.perkey_zones            = c.zones;
        // These two bytes reappear as "ab cd" at bytes 8 and 9 of the first effect-card request.
        info.effect_card_template[0] = 0xAB;
        info.effect_card_template[1] = 0xCD;
        for(size_t i = 0; i < c.clusters; i++)
        {
            HIDPP20Cluster cluster;
            cluster.index = static_cast<uint8_t>(i);
            // The number of effects is what the second effect-card request carries: three effects
            // give "ff 03", and no cluster gives "ff 00".
            cluster.effects.resize(3);
            info.clusters.push_back(cluster);
        }
        if(c.observed)
        {
            ctrl->DoObservedPerKeyPrep();
        }
        else
        {
            ctrl->DoKeyboardFamilyPerKeyPrep();
        }
        EXPECT_EQ(Lines(), c.lines);
    }
}

// 0x8080 devices: very long reports on a second handle of the node.
class HIDPP20VeryLong : public HIDPP20Frames
{
protected:
    void SetUp() override
    {
        HIDPP20Frames::SetUp();
        MakeVeryLong();
    }

    void MakeVeryLong()
    {
        // Destroys the old controller first. A plain assignment would build the new one, and open
        // the node twice more, while the old one was still alive.
        ctrl.reset();
        ctrl = std::make_unique<LogitechHIDPP20Controller>(hid_open_path(PATH), PATH, 0xFF, false,
                                                           std::make_shared<std::mutex>(), 0xFF43,
                                                           hid_open_path(PATH));
        // Only the controller is replaced here, so the simulator and its request record remain.
        // Clearing the reports afterwards lets a test take the first write it finds as its own.
        ctrl->GetInfo().perkey_v1_index = V1;
        FakeHid::ClearReports();
    }

    static HIDPP20KeyGroup Group(uint16_t type, uint8_t first, uint8_t count)
    {
        HIDPP20KeyGroup g;
        g.key_type = type;
        for(uint8_t k = 0; k < count; k++)
        {
            // The red value equals the key number, so an entry reads "0f 0f 20 30" for key 15 and
            // a shifted or swapped entry shows at once.
            g.entries.push_back({static_cast<uint32_t>(first + k), ToRGBColor(first + k, 0x20, 0x30)});
        }
        return g;
    }

    // The very long reports written, as {key type, count, first key}.
    std::vector<std::string> VeryLongWrites()
    {
        std::vector<std::string> out;
        for(const std::vector<uint8_t>& w : Writes())
        {
            if(w[0] == 0x12)
            {
                EXPECT_EQ(w.size(), 64u);
                // Twelve bytes cover the four header bytes, the key type and the count, both high
                // byte first, and the first entry.
                out.push_back(Hex(std::vector<uint8_t>(w.begin(), w.begin() + 12)));
            }
        }
        return out;
    }
};

TEST_F(HIDPP20VeryLong, KeysGoOutFourteenToAReportThenCommit)
{
    ASSERT_TRUE(ctrl->WriteVeryLongFrame({Group(0x0001, 1, 30)}));
    // The header takes 8 bytes and each entry 4, so 8 + 14 x 4 = 64 fills a report. Thirty keys
    // split into 14, 14 and 2, starting at keys 1, 15 (0f) and 29 (1d).
    EXPECT_EQ(VeryLongWrites(), (std::vector<std::string>{
                                    "12 ff 0d 37 00 01 00 0e 01 01 20 30",
                                    "12 ff 0d 37 00 01 00 0e 0f 0f 20 30",
                                    "12 ff 0d 37 00 01 00 02 1d 1d 20 30",
                                }));
    const std::vector<std::vector<uint8_t>> writes = Writes();
    // Entry 14 is the last of the first report; the third report holds 2 entries.
    EXPECT_EQ(Hex(std::vector<uint8_t>(writes[0].begin() + 60, writes[0].end())), "0e 0e 20 30");
    EXPECT_EQ(Hex(std::vector<uint8_t>(writes[2].begin() + 12, writes[2].begin() + 20)), "1e 1e 20 30 00 00 00 00");
    EXPECT_EQ(Count(V1, 0x57), 1u);
    // The commit travels as a 0x11 report, not a very long one, and must come after all the key
    // reports. Eleven characters are its first four bytes.
    EXPECT_EQ(Hex(writes.back()).substr(0, 11), "11 ff 0d 57");
}

TEST_F(HIDPP20VeryLong, TwoGKeyQuirkSendsTheFirstTwoOnly)
{
    ctrl->GetInfo().quirks = 0x08;
    HIDPP20KeyGroup g;
    g.key_type = 0x0040;
    // Key 5 is the third entry and is dropped, so the report's count is 2. The other group has a
    // different key type and gets a report of its own.
    g.entries  = {{1, 0}, {2, 0}, {5, 0}};
    ASSERT_TRUE(ctrl->WriteVeryLongFrame({g, Group(0x0001, 5, 1)}));
    EXPECT_EQ(VeryLongWrites(), (std::vector<std::string>{"12 ff 0d 37 00 40 00 02 01 00 00 00",
                                                          "12 ff 0d 37 00 01 00 01 05 05 20 30"}));
}

TEST_F(HIDPP20VeryLong, FrameOutcomes)
{
    FakeHid::SetTimedReads();
    struct Case
    {
        const char* name;
        // Takes the simulator as an argument because each case builds a new one. The scripts
        // capture nothing, so they convert to a plain function pointer.
        void (*script)(HidppSim::Device&);
        bool        ok;
        size_t      reports;
        size_t      commits;
        long long   min_ms;
        long long   max_ms;
    };
    // Twenty keys make two reports, and with a window of 1 each waits for its answer. A missing
    // answer therefore stops the frame after one report and before the commit. A rejection does
    // count as an answer, so both reports and the commit still go out, but the frame fails.
    const Case cases[] = {
        {"clean", [](HidppSim::Device&) {}, true, 2, 1, 0, 250},
        {"commit busy twice", [](HidppSim::Device& s) { s.Busy(V1, 5, 2); }, true, 2, 3, 20, 250},
        {"commit error", [](HidppSim::Device& s) { s.Error(V1, 5, 0x05); }, false, 2, 1, 0, 250},
        {"write rejected", [](HidppSim::Device& s) { s.Error(V1, 3, 0x02); }, false, 2, 1, 0, 250},
        {"missing acknowledgement", [](HidppSim::Device& s) { s.Lose(V1, 3, 1); }, false, 1, 0, 60, 120},
        // Every answer starts the 60 ms wait again, up to 250 ms for the chunk.
        {"acknowledgement after other answers, each within 60 ms",
         [](HidppSim::Device& s) {
             // The real answer is dropped and supplied by hand. The notices at 40 and 80 ms move
             // the limit to 100 and then 140 ms, so the answer at 120 ms is in time.
             s.Lose(V1, 3, 1);
             QueueAt({40, 80}, Notice());
             QueueAt({120}, VeryLongAck());
         },
         true, 2, 1, 120, 250},
        {"acknowledgement 70 ms after the last other answer",
         [](HidppSim::Device& s) {
             s.Lose(V1, 3, 1);
             // The notice at 40 ms moves the limit to 100 ms, so the answer at 110 ms is too late.
             // The upper bound of 109 ms shows that the frame didn't wait for it.
             QueueAt({40}, Notice());
             QueueAt({110}, VeryLongAck());
         },
         false, 1, 0, 100, 109},
        {"missing acknowledgement amid chatter",
         [](HidppSim::Device& s) {
             s.Lose(V1, 3, 1);
             // A notice every 10 ms keeps restarting the 60 ms wait, so only the 250 ms limit ends
             // it. The per-key stream differs here: its stall wait isn't extended by such reports.
             QueueChatter();
         },
         false, 1, 0, 250, 300},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make();
        MakeVeryLong();
        // Runs after the rebuild, since it needs the new simulator, and right before the frame,
        // since queued reports are timed from now.
        c.script(*sim);
        const long long start = clock.ElapsedMs();
        EXPECT_EQ(ctrl->WriteVeryLongFrame({Group(0x0001, 1, 20)}), c.ok);
        EXPECT_EQ(VeryLongWrites().size(), c.reports);
        EXPECT_EQ(Count(V1, 0x57), c.commits);
        EXPECT_GE(clock.ElapsedMs() - start, c.min_ms);
        EXPECT_LE(clock.ElapsedMs() - start, c.max_ms);
    }
}

TEST_F(HIDPP20VeryLong, WindowGrowsAfterSixteenCleanFramesAndHalvesOnLoss)
{
    for(int i = 0; i < 16; i++)
    {
        ASSERT_TRUE(ctrl->WriteVeryLongFrame({Group(0x0001, 1, 3)}));
    }
    // Three keys fit one report, so each of the 16 frames is a single write and its commit. The
    // window starts at 1 and gains one.
    EXPECT_EQ(ctrl->GetVeryLongWindow(), 2u);
    // With two in flight, a lost acknowledgement is only found at the end.
    sim->Lose(V1, 3, 1);
    EXPECT_FALSE(ctrl->WriteVeryLongFrame({Group(0x0001, 1, 20)}));
    // Both reports of the 20-key frame went out; with a window of 1 the same loss stops the frame
    // after the first.
    EXPECT_EQ(VeryLongWrites().size(), 16u + 2u);
    EXPECT_EQ(ctrl->GetVeryLongWindow(), 1u);
}

TEST_F(HIDPP20VeryLong, LinkStatisticsLoggedOncePerTroubledMinute)
{
    LogRecorder log;
    // The first frame aborts before its commit, which is why the line counts no failed commit. The
    // window is already at its lower limit of 1 and stays there.
    sim->Lose(V1, 3, 1);
    ctrl->WriteVeryLongFrame({Group(0x0001, 1, 20)});
    clock.Advance(std::chrono::seconds(61));
    ctrl->WriteVeryLongFrame({Group(0x0001, 1, 3)});
    clock.Advance(std::chrono::seconds(61));
    ctrl->WriteVeryLongFrame({Group(0x0001, 1, 3)});
    EXPECT_EQ(log.Texts(LL_DEBUG, "0x8080 link"),
              (std::vector<std::string>{"[LogitechHID++ /dev/hidraw40] 0x8080 link, last 60s: 2 frames, 1 aborted, "
                                        "1 ACKs lost, 0 writes rejected, 0 commits failed, last error 0x00, "
                                        "window 1"}));
}

TEST_F(HIDPP20VeryLong, NothingWithoutTheFeatureOrTheHandle)
{
    ctrl->GetInfo().perkey_v1_index = 0;
    EXPECT_FALSE(ctrl->WriteVeryLongFrame({Group(0x0001, 1, 3)}));
    EXPECT_TRUE(Writes().empty());
    // This controller has no second handle. The feature index is then set, so the missing handle
    // alone must make the frame fail before anything is written.
    Make();
    ctrl->GetInfo().perkey_v1_index = V1;
    EXPECT_FALSE(ctrl->WriteVeryLongFrame({Group(0x0001, 1, 3)}));
    EXPECT_TRUE(Writes().empty());
}
}
