#include "KeepAliveThread.h"

#include <chrono>

namespace
{
long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::Now().time_since_epoch()).count();
}
}

KeepAliveThread::KeepAliveThread(std::mutex& frame_lock, Clock::duration tick, Clock::duration stale_after,
                                 Resend resend)
    : frame_lock(frame_lock), tick(tick), stale_after(stale_after), resend(std::move(resend))
{
}

KeepAliveThread::~KeepAliveThread()
{
    Stop();
}

void KeepAliveThread::Start()
{
    if(thread.joinable())
    {
        return;
    }
    running = true;
    try
    {
        thread = std::thread(&KeepAliveThread::Run, this);
    }
    catch(...)
    {
        running = false;
        throw;
    }
}

void KeepAliveThread::Stop()
{
    {
        std::lock_guard<std::mutex> guard(wait_mutex);
        running = false;
    }
    wait_cv.notify_all();
    if(thread.joinable())
    {
        thread.join();
    }
}

void KeepAliveThread::NoteWrite()
{
    last_write_ns = NowNs();
}

bool KeepAliveThread::StaleLocked() const
{
    long long last = last_write_ns;
    return last == NEVER
        || NowNs() - last > std::chrono::duration_cast<std::chrono::nanoseconds>(stale_after).count();
}

void KeepAliveThread::Run()
{
    std::unique_lock<std::mutex> wait_lock(wait_mutex);
    while(running)
    {
        wait_lock.unlock();
        {
            std::lock_guard<std::mutex> guard(frame_lock);
            if(running && StaleLocked())
            {
                resend();
            }
        }
        wait_lock.lock();
        Clock::WaitFor(wait_cv, wait_lock, tick, [this] { return !running; });
    }
}
