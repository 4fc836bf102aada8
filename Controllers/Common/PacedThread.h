#pragma once

#include "Clock.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A worker thread that runs one step at a time under its owner's frame lock
// and waits the pause the step returns before the next, the wait taken
// outside the lock. Stop() wakes it from that wait at once.
class PacedThread
{
public:
    // Runs on the thread with the frame lock held; returns the pause before
    // the next step (zero or less: the next step follows at once).
    using Step = std::function<Clock::duration()>;

    PacedThread(std::mutex& frame_lock, Step step);
    // Stops the thread if it still runs.
    ~PacedThread();

    PacedThread(const PacedThread&)            = delete;
    PacedThread& operator=(const PacedThread&) = delete;

    // Starts the thread if it is not running; its first step comes at once
    // (std::system_error when it cannot start).
    void Start();
    // Wakes the thread and joins it, without waiting out its pause; no step
    // runs once it returns. Never call it with the frame lock held.
    void Stop();

private:
    void Run();

    std::mutex&             frame_lock;
    const Step              step;
    std::atomic<bool>       running{false};
    std::mutex              wait_mutex;
    std::condition_variable wait_cv;
    std::thread             thread;
};
