/*
 * Sends time queries and sleeps through one replaceable Source, held in an atomic pointer that
 * starts at the steady clock.
 */
#include "Clock.h"

#include <atomic>
#include <thread>

namespace Clock
{
namespace
{
class RealSource : public Source
{
public:
    time_point Now() override { return std::chrono::steady_clock::now(); }
    void       SleepFor(duration d) override { std::this_thread::sleep_for(d); }
    duration   RealWaitSlice(duration d) override { return d; }
    void       OnWaitTimedOut(time_point) override {}
};

RealSource           real_source;
std::atomic<Source*> current_source{&real_source};
}

time_point Now()
{
    return GetSource()->Now();
}

void SleepFor(duration d)
{
    // Zero and negative durations never reach the source, so SleepUntil returns at once for a time
    // already past.
    if(d > duration::zero())
    {
        GetSource()->SleepFor(d);
    }
}

void SleepMs(long long ms)
{
    SleepFor(std::chrono::milliseconds(ms));
}

void SleepUntil(time_point t)
{
    SleepFor(t - Now());
}

long long ElapsedMs(time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Now() - since).count();
}

void SetSource(Source* source)
{
    // Only the pointer is kept: a source must outlive its use here.
    current_source.store(source ? source : &real_source);
}

Source* GetSource()
{
    return current_source.load();
}
}
