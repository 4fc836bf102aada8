#pragma once

#include "Clock.h"

#include <atomic>
#include <mutex>
#include <vector>

// A time source for tests: sleeps return at once and advance the clock, and a
// condition wait that would time out gives up after a short real slice once no
// other thread of the process is runnable (or after a backstop), and jumps the
// clock to its deadline. Every sleep is recorded.
class FakeClock : public Clock::Source
{
public:
    // real_wait_slice: how long a condition wait really blocks before it times out.
    explicit FakeClock(Clock::duration real_wait_slice = std::chrono::milliseconds(2));
    ~FakeClock() override;

    Clock::time_point Now() override;
    void              SleepFor(Clock::duration d) override;
    Clock::duration   RealWaitSlice(Clock::duration d) override;
    void              OnWaitTimedOut(Clock::time_point deadline) override;

    void                          Advance(Clock::duration d);
    std::vector<Clock::duration>  Sleeps();
    void                          ClearSleeps();
    long long                     ElapsedMs();

private:
    Clock::time_point             start;
    Clock::duration               wait_slice;
    std::atomic<long long>        offset_ns{0};
    std::mutex                    sleeps_mutex;
    std::vector<Clock::duration>  sleeps;
};
