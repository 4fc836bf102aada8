/*
 * Runs a PulseAudio connection on a private main loop that another thread can stop. Connect and
 * WaitForStream both wait through WaitUntil, which alternates a test with one Iterate slice. The
 * loop is created, woken and freed under loop_mutex; everything else belongs to the thread running
 * the loop. An interrupted wait returns false and leaves `error` as it was, so callers should pass
 * it in empty.
 */
#include "PulseLoop_Linux.h"

#include "Clock.h"

namespace
{
// At most 50 ms of sleep per pass, so WaitUntil rechecks its timeout even when nothing arrives.
constexpr int SLICE_USEC = 50000;
}

bool PulseStarted(pa_operation* op)
{
    if(!op)
    {
        return false;
    }
    // Drops only our reference; the operation still runs and calls back.
    pa_operation_unref(op);
    return true;
}

PulseLoop::~PulseLoop()
{
    if(context)
    {
        // The context uses the loop, so it goes first.
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    std::lock_guard<std::mutex> guard(loop_mutex);
    if(loop)
    {
        pa_mainloop_free(loop);
        loop = nullptr;
    }
}

std::string PulseLoop::LastError() const
{
    return context ? pa_strerror(pa_context_errno(context)) : std::string("no sound server connection");
}

bool PulseLoop::Connect(std::string& error)
{
    {
        std::lock_guard<std::mutex> guard(loop_mutex);
        // An interrupt before the loop existed woke nothing; the flag is its only trace.
        if(interrupted.load())
        {
            return false;
        }
        loop = pa_mainloop_new();
    }
    if(!loop)
    {
        error = "cannot create a main loop";
        return false;
    }
    context = pa_context_new(pa_mainloop_get_api(loop), "Lumivex");
    if(!context)
    {
        error = "cannot create a context";
        return false;
    }
    // A failed state also counts as settled, and WaitUntil then returns true, hence the second
    // look at the state below.
    auto settled = [this] {
        pa_context_state_t s = pa_context_get_state(context);
        return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
    };
    if(pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 || !WaitUntil(settled, error) ||
       pa_context_get_state(context) != PA_CONTEXT_READY)
    {
        if(error.empty() && !interrupted.load())
        {
            error = LastError();
        }
        no_server = pa_context_errno(context) == PA_ERR_CONNECTIONREFUSED;
        return false;
    }
    return true;
}

bool PulseLoop::Iterate(std::string& error)
{
    if(pa_mainloop_prepare(loop, SLICE_USEC) < 0 || pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
    {
        if(!interrupted.load())
        {
            error = LastError();
        }
        return false;
    }
    return true;
}

void PulseLoop::Pump()
{
    if(loop)
    {
        pa_mainloop_iterate(loop, 0, nullptr);
    }
}

bool PulseLoop::WaitUntil(const std::function<bool()>& done, std::string& error, long long timeout_ms)
{
    Clock::time_point start = Clock::Now();
    while(!done())
    {
        if(interrupted.load())
        {
            return false;
        }
        if(!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        {
            error = LastError();
            return false;
        }
        if(Clock::ElapsedMs(start) >= timeout_ms)
        {
            error = pa_strerror(PA_ERR_TIMEOUT);
            return false;
        }
        if(!Iterate(error))
        {
            return false;
        }
    }
    // An interrupt during the last pass outweighs a condition that was met.
    return !interrupted.load();
}

bool PulseLoop::WaitForStream(pa_stream* stream, std::string& error)
{
    auto settled = [this, stream] {
        pa_stream_state_t s = pa_stream_get_state(stream);
        return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s) || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context));
    };
    if(!WaitUntil(settled, error) || pa_stream_get_state(stream) != PA_STREAM_READY)
    {
        if(error.empty() && !interrupted.load())
        {
            error = LastError();
        }
        return false;
    }
    return true;
}

bool PulseLoop::StreamAlive(pa_stream* stream) const
{
    return PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && PA_STREAM_IS_GOOD(pa_stream_get_state(stream));
}

void PulseLoop::Interrupt()
{
    // The lock keeps the loop from being freed between the test and the wake-up.
    std::lock_guard<std::mutex> guard(loop_mutex);
    interrupted.store(true);
    if(loop)
    {
        pa_mainloop_wakeup(loop);
    }
}
