#include "FakeClock.h"

#include "Backstop.h"
#include "ThreadStates.h"

using namespace std::chrono;

namespace
{
// The timed wait this thread is in: its deadline and when it began, in real time.
struct WaitInProgress
{
    Clock::time_point        deadline{};
    steady_clock::time_point began{};
};
thread_local WaitInProgress current_wait;
}

FakeClock::FakeClock(Clock::duration real_wait_slice) : start(steady_clock::now()), wait_slice(real_wait_slice)
{
    Clock::SetSource(this);
}

FakeClock::~FakeClock()
{
    Clock::SetSource(nullptr);
}

Clock::time_point FakeClock::Now()
{
    return start + nanoseconds(offset_ns.load());
}

void FakeClock::SleepFor(Clock::duration d)
{
    {
        std::lock_guard<std::mutex> lock(sleeps_mutex);
        sleeps.push_back(d);
    }
    Advance(d);
}

Clock::duration FakeClock::RealWaitSlice(Clock::duration d)
{
    return std::min<Clock::duration>(d, wait_slice);
}

void FakeClock::OnWaitTimedOut(Clock::time_point deadline)
{
    // While another thread still works, the event may yet come: the clock
    // jumps only once the rest of the process is idle, or after a backstop.
    const steady_clock::time_point real_now = steady_clock::now();
    if(current_wait.deadline != deadline)
    {
        current_wait = {deadline, real_now - wait_slice};
    }
    if(real_now - current_wait.began < BACKSTOP && AnotherThreadRunnable())
    {
        return;
    }
    current_wait = {};
    long long target = duration_cast<nanoseconds>(deadline - start).count();
    long long cur    = offset_ns.load();
    while(cur < target && !offset_ns.compare_exchange_weak(cur, target))
    {
    }
}

void FakeClock::Advance(Clock::duration d)
{
    offset_ns.fetch_add(duration_cast<nanoseconds>(d).count());
}

std::vector<Clock::duration> FakeClock::Sleeps()
{
    std::lock_guard<std::mutex> lock(sleeps_mutex);
    return sleeps;
}

void FakeClock::ClearSleeps()
{
    std::lock_guard<std::mutex> lock(sleeps_mutex);
    sleeps.clear();
}

long long FakeClock::ElapsedMs()
{
    return offset_ns.load() / 1000000;
}
