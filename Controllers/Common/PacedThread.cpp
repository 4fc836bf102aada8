/*
 * Repeats a step on a worker thread: Run holds the frame lock for the step and wait_mutex for the
 * pause, never both at once.
 */
#include "PacedThread.h"

PacedThread::PacedThread(std::mutex& frame_lock, Step step) : frame_lock(frame_lock), step(std::move(step))
{
}

PacedThread::~PacedThread()
{
    Stop();
}

void PacedThread::Start()
{
    if(thread.joinable())
    {
        return;
    }
    running = true;
    try
    {
        thread = std::thread(&PacedThread::Run, this);
    }
    catch(...)
    {
        running = false;
        throw;
    }
}

void PacedThread::Stop()
{
    {
        // Clearing the flag under wait_mutex keeps it from changing between the worker's check and
        // its sleep, which would lose the wake-up.
        std::lock_guard<std::mutex> guard(wait_mutex);
        running = false;
    }
    wait_cv.notify_all();
    if(thread.joinable())
    {
        thread.join();
    }
}

void PacedThread::Run()
{
    std::unique_lock<std::mutex> wait_lock(wait_mutex);
    while(running)
    {
        wait_lock.unlock();
        Clock::duration pause{};
        {
            std::lock_guard<std::mutex> guard(frame_lock);
            // Stop() may have come while this thread waited for the frame lock.
            if(!running)
            {
                return;
            }
            pause = step();
        }
        wait_lock.lock();
        if(pause > Clock::duration::zero())
        {
            Clock::WaitFor(wait_cv, wait_lock, pause, [this] { return !running; });
        }
    }
}
