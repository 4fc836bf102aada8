#pragma once

#include "Backstop.h"
#include "ManualClock.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <thread>

// A ManualClock that tells when a thread waits on it and until when: a test
// knows a worker thread sits in its pause before it moves the clock on.
class PauseWatchClock : public ManualClock
{
public:
    Clock::time_point Now() override
    {
        Clock::time_point now = ManualClock::Now();
        last_now              = now;
        return now;
    }

    Clock::duration RealWaitSlice(Clock::duration d) override
    {
        const long long deadline = Ns(last_now + d);
        long long       seen     = latest_deadline.load();
        while(deadline > seen && !latest_deadline.compare_exchange_weak(seen, deadline))
        {
        }
        return ManualClock::RealWaitSlice(d);
    }

    // Real time, bounded: true once a thread waits on the clock for `pause` from now.
    bool WaitForPause(Clock::duration pause)
    {
        const auto give_up = std::chrono::steady_clock::now() + BACKSTOP;
        while(std::chrono::steady_clock::now() < give_up)
        {
            if(latest_deadline.load() == Ns(Now() + pause))
            {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return false;
    }

private:
    static long long Ns(Clock::time_point t)
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    }

    static inline thread_local Clock::time_point last_now{};
    std::atomic<long long>                       latest_deadline{LLONG_MIN};
};
