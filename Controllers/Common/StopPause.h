#pragma once

#include "Clock.h"

#include <condition_variable>
#include <mutex>

// The pause a worker thread takes between its steps, cut short the moment its
// owner stops it: a destructor that joins the thread never waits out a pause,
// neither on the real clock nor on one that only a test moves.
class StopPause
{
public:
    // Waits `pause` on the clock helper; false once Stop() was called, at once
    // when that happens during the wait.
    bool Pause(Clock::duration pause)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return !Clock::WaitFor(cv, lock, pause, [this] { return stopped; });
    }

    bool Stopped()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return stopped;
    }

    // For good: every later Pause() returns false at once.
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopped = true;
        }
        cv.notify_all();
    }

private:
    std::mutex              mutex;
    std::condition_variable cv;
    bool                    stopped = false;
};
