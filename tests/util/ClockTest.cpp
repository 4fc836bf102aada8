/*
 * Checks sleeping and waiting through Clock, mostly on a FakeClock, which takes effect by being
 * constructed. Fake time moves without real waiting, so exact elapsed times can be expected.
 */
#include "Backstop.h"
#include "Clock.h"
#include "FakeClock.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono;

TEST(Clock, FakeSleepAdvancesWithoutWaiting)
{
    FakeClock fake;
    auto      real_start = steady_clock::now();
    auto      start      = Clock::Now();
    // Far longer than the bound below: a real sleep would show.
    Clock::SleepMs(600000);
    EXPECT_EQ(Clock::ElapsedMs(start), 600000);
    EXPECT_LT(steady_clock::now() - real_start, BACKSTOP);
    ASSERT_EQ(fake.Sleeps().size(), 1u);
    EXPECT_EQ(fake.Sleeps()[0], milliseconds(600000));
}

TEST(Clock, FakeWaitTimesOutAtDeadline)
{
    FakeClock                    fake;
    std::mutex                   m;
    std::condition_variable      cv;
    std::unique_lock<std::mutex> lock(m);
    auto                         start = Clock::Now();
    // The predicate never holds and nobody notifies, so only fake time reaching the deadline can
    // end this wait.
    EXPECT_FALSE(Clock::WaitFor(cv, lock, seconds(60), [] { return false; }));
    EXPECT_GE(Clock::ElapsedMs(start), 60000);
}

TEST(Clock, WaitReturnsWhenPredicateHolds)
{
    std::mutex              m;
    std::condition_variable cv;
    bool                    ready = false;
    // This test runs on the real clock. The thread may set `ready` before or during the wait; both
    // must succeed.
    std::thread             t([&] {
        std::lock_guard<std::mutex> g(m);
        ready = true;
        cv.notify_all();
    });
    std::unique_lock<std::mutex> lock(m);
    EXPECT_TRUE(Clock::WaitFor(cv, lock, seconds(10), [&] { return ready; }));
    // Had the wait failed, the thread could still need `m`, and join would hang while this lock
    // was held.
    lock.unlock();
    t.join();
}

TEST(Clock, ZeroOrNegativeSleepIsNoOp)
{
    FakeClock fake;
    Clock::SleepMs(0);
    Clock::SleepMs(-5);
    EXPECT_TRUE(fake.Sleeps().empty());
}
