#include "ManualClock.h"

#include "Controllers/Common/KeepAliveThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace
{
// Waits in real time (at most 2 s) until the thread has resent `n` times.
bool WaitForResends(const std::atomic<int>& resends, int n)
{
    for(int i = 0; i < 2000 && resends < n; i++)
    {
        std::this_thread::sleep_for(1ms);
    }
    return resends >= n;
}

// Lets the thread run a few checks without the clock moving.
void LetItRun()
{
    std::this_thread::sleep_for(20ms);
}

struct FakeProtocol
{
    // What a protocol object's send path does: write under the frame lock,
    // note it when it went out.
    void Write(bool goes_out)
    {
        std::lock_guard<std::mutex> guard(frame_lock);
        if(goes_out)
        {
            keepalive.NoteWrite();
        }
    }

    std::mutex       frame_lock;
    std::atomic<int> resends{0};
    std::atomic<bool> resend_under_lock{true};
    KeepAliveThread  keepalive{frame_lock, 100ms, 500ms, [this] {
                                  // The resend runs with the frame lock held.
                                  resend_under_lock = resend_under_lock && !frame_lock.try_lock();
                                  resends++;
                                  keepalive.NoteWrite();
                              }};
};
}

TEST(KeepAliveThreadTest, ResendsOnlyAfterTheThresholdSinceTheLastWriteThatWentOut)
{
    ManualClock  clock;
    FakeProtocol p;

    // Nothing written yet: the first check resends at once.
    p.keepalive.Start();
    ASSERT_TRUE(WaitForResends(p.resends, 1));

    // Writes less than the threshold apart keep it quiet.
    for(int i = 0; i < 5; i++)
    {
        clock.Advance(400ms);
        p.Write(true);
        LetItRun();
    }
    EXPECT_EQ(p.resends, 1);

    // A write that failed does not count: 400 + 200 ms after the last one
    // that went out the thread resends.
    clock.Advance(400ms);
    p.Write(false);
    LetItRun();
    EXPECT_EQ(p.resends, 1);
    clock.Advance(200ms);
    EXPECT_TRUE(WaitForResends(p.resends, 2));
    EXPECT_TRUE(p.resend_under_lock);

    // Exactly at the threshold is not yet stale.
    clock.Advance(500ms);
    LetItRun();
    EXPECT_EQ(p.resends, 2);
    clock.Advance(100ms);
    EXPECT_TRUE(WaitForResends(p.resends, 3));
    p.keepalive.Stop();
}

TEST(KeepAliveThreadTest, StopWakesTheThreadWithoutWaitingOutTheTick)
{
    ManualClock  clock;
    FakeProtocol p;
    p.Write(true);
    p.keepalive.Start();
    LetItRun();

    // The clock stands still, so the thread sits in its wait: Stop must wake it.
    p.keepalive.Stop();
    EXPECT_EQ(clock.ElapsedMs(), 0);

    // Nothing runs once it is stopped, however long the device stays silent.
    clock.Advance(10s);
    LetItRun();
    EXPECT_EQ(p.resends, 0);
    p.keepalive.Stop();    // a second stop is harmless
}
