#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Every sleep and time-out in the program goes through this helper, so that
// tests can swap in a fake time source and run protocol waits at full speed.
namespace Clock
{
using duration   = std::chrono::steady_clock::duration;
using time_point = std::chrono::steady_clock::time_point;

class Source
{
public:
    virtual ~Source() = default;
    virtual time_point Now() = 0;
    virtual void       SleepFor(duration d) = 0;
    // How long a condition wait of `d` really blocks before it counts as timed out.
    virtual duration   RealWaitSlice(duration d) = 0;
    // Called when a condition wait timed out after its real slice.
    virtual void       OnWaitTimedOut(time_point deadline) = 0;
};

time_point Now();
void       SleepFor(duration d);
void       SleepMs(long long ms);
void       SleepUntil(time_point t);
long long  ElapsedMs(time_point since);

// Installs a time source (nullptr restores the real clock). Not thread-safe
// against concurrent sleeps: tests swap it while no worker is waiting.
void       SetSource(Source* source);
Source*    GetSource();

// Waits on `cv` until `pred` holds or `timeout` has passed on the clock.
// Returns the final value of `pred`.
template <class Lock, class Pred>
bool WaitFor(std::condition_variable_any& cv, Lock& lock, duration timeout, Pred pred)
{
    Source*    src      = GetSource();
    time_point deadline = src->Now() + timeout;
    while(!pred())
    {
        time_point now = src->Now();
        if(now >= deadline)
        {
            return pred();
        }
        duration slice = src->RealWaitSlice(deadline - now);
        if(cv.wait_for(lock, slice) == std::cv_status::timeout && !pred())
        {
            src->OnWaitTimedOut(deadline);
        }
    }
    return true;
}

template <class Pred>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, duration timeout, Pred pred)
{
    Source*    src      = GetSource();
    time_point deadline = src->Now() + timeout;
    while(!pred())
    {
        time_point now = src->Now();
        if(now >= deadline)
        {
            return pred();
        }
        duration slice = src->RealWaitSlice(deadline - now);
        if(cv.wait_for(lock, slice) == std::cv_status::timeout && !pred())
        {
            src->OnWaitTimedOut(deadline);
        }
    }
    return true;
}
}
