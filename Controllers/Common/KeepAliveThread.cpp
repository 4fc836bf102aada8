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
    : tick(tick), stale_after(stale_after), resend(std::move(resend)), thread(frame_lock, [this] {
          if(StaleLocked())
          {
              this->resend();
          }
          return this->tick;
      })
{
}

KeepAliveThread::~KeepAliveThread()
{
    Stop();
}

void KeepAliveThread::Start()
{
    thread.Start();
}

void KeepAliveThread::Stop()
{
    thread.Stop();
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
