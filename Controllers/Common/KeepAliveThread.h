#pragma once

#include "Clock.h"
#include "PacedThread.h"

#include <atomic>
#include <functional>
#include <mutex>

// Keeps a device that falls back to its own effect when the host goes quiet
// from doing so: every tick it checks how long ago the last write went out
// and, when that is more than the staleness threshold, has the protocol
// object resend a sign of life.
//
// The protocol object holds it as its last member, shares its frame lock with
// it (the resend runs under that lock, so it never falls inside a frame),
// calls NoteWrite() for every write that went out and Start() last in its
// constructor. The adapter's destructor runs Shutdown() and then frees the
// protocol object, whose destructor calls Stop() first.
class KeepAliveThread
{
public:
    // Runs on the thread with the frame lock held. It writes through the
    // protocol object's own send path, which notes the write when it went out.
    using Resend = std::function<void()>;

    KeepAliveThread(std::mutex& frame_lock, Clock::duration tick, Clock::duration stale_after, Resend resend);
    // Stops the thread if it still runs.
    ~KeepAliveThread();

    KeepAliveThread(const KeepAliveThread&)            = delete;
    KeepAliveThread& operator=(const KeepAliveThread&) = delete;

    // Starts the thread; its first check comes at once (std::system_error when
    // it cannot start). Until a write is noted the device counts as stale.
    void Start();
    // Wakes the thread and joins it, without waiting out the tick; no resend
    // runs once it returns. Never call it with the frame lock held.
    void Stop();
    // A write went out now.
    void NoteWrite();

private:
    bool StaleLocked() const;

    static constexpr long long NEVER = -1;

    const Clock::duration  tick;
    const Clock::duration  stale_after;
    const Resend           resend;
    std::atomic<long long> last_write_ns{NEVER};    // clock helper's time since its epoch
    PacedThread            thread;                  // last: it stops before the rest goes
};
