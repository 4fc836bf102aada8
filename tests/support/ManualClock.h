#pragma once

#include "FakeClock.h"

#include <chrono>

// A FakeClock whose condition waits never jump ahead: a thread waiting on the
// clock wakes only when the test calls Advance() past its deadline (or its
// condition comes true). Sleeps still return at once and advance the clock.
class ManualClock : public FakeClock
{
public:
    Clock::duration RealWaitSlice(Clock::duration d) override
    {
        return std::min<Clock::duration>(d, std::chrono::milliseconds(1));
    }
    void OnWaitTimedOut(Clock::time_point) override {}
};
