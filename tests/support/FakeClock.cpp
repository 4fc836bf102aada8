#include "FakeClock.h"

#include <thread>

using namespace std::chrono;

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
    std::this_thread::yield();
}

Clock::duration FakeClock::RealWaitSlice(Clock::duration d)
{
    return std::min<Clock::duration>(d, wait_slice);
}

void FakeClock::OnWaitTimedOut(Clock::time_point deadline)
{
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
