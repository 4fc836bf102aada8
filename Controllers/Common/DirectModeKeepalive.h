#pragma once

#include "Clock.h"
#include "KeepAliveThread.h"
#include "RGBController.h"

#include <functional>
#include <mutex>

// The keep-alive of an adapter whose device drops back to its own effect when
// no colours come: while the given mode is active and the last upload is
// older than the threshold, it asks the device's update thread for a fresh
// upload every tick. The adapter holds it as a member after everything the
// request uses, calls NoteUpload() in its upload hook, Start() last in its
// constructor and Stop() before Shutdown() in its destructor: a tick that
// reads the active mode waits on the data lock Shutdown() keeps.
class DirectModeKeepalive
{
public:
    // `request` runs on the keep-alive thread; by default RequestLEDsUpdate.
    DirectModeKeepalive(RGBController& device, Clock::duration tick, Clock::duration stale_after,
                        int active_mode = 0, std::function<void()> request = nullptr)
        : device(device), active_mode(active_mode), request(std::move(request)),
          thread(lock, tick, stale_after, [this] { Tick(); })
    {
    }

    void Start() { thread.Start(); }
    void Stop() { thread.Stop(); }
    void NoteUpload() { thread.NoteWrite(); }

private:
    void Tick()
    {
        if(active_mode >= 0 && device.GetActiveMode() != active_mode)
        {
            return;
        }
        if(request)
        {
            request();
        }
        else
        {
            device.RequestLEDsUpdate();
        }
    }

    RGBController&        device;
    const int             active_mode;    // -1: any mode
    std::function<void()> request;
    std::mutex            lock;           // the keep-alive's own; nothing else takes it
    KeepAliveThread       thread;         // last: it stops before the rest goes
};
