#include "Backstop.h"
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
// Waits in real time (bounded) until the thread has resent `n` times.
bool WaitForResends(const std::atomic<int>& resends, int n)
{
    for(int i = 0; i < BACKSTOP_MS && resends < n; i++)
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
    void Write()
    {
        std::lock_guard<std::mutex> guard(frame_lock);
        keepalive.NoteWrite();
    }

    std::mutex       frame_lock;
    std::atomic<int> resends{0};
    KeepAliveThread  keepalive{frame_lock, 100ms, 500ms, [this] {
                                  resends++;
                                  keepalive.NoteWrite();
                              }};
};
}

TEST(KeepAliveThreadTest, ResendsOnlyAfterTheThresholdSinceTheLastWrite)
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
        p.Write();
        LetItRun();
    }
    EXPECT_EQ(p.resends, 1);

    // Silent past the threshold while a frame holds the lock: the resend
    // waits for the frame to end.
    {
        std::lock_guard<std::mutex> frame(p.frame_lock);
        clock.Advance(600ms);
        LetItRun();
        EXPECT_EQ(p.resends, 1);
    }
    EXPECT_TRUE(WaitForResends(p.resends, 2));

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
    p.Write();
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
