#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include <pulse/pulseaudio.h>

// A sound-server connection on a main loop of the calling thread's own. Every
// wait runs the loop in short slices and checks the interrupt flag; Interrupt
// wakes the loop through its wake-up pipe, so a stop ends a wait at once.
class PulseLoop
{
public:
    static constexpr long long CONNECT_TIMEOUT_MS = 5000;

    PulseLoop() = default;
    ~PulseLoop();
    PulseLoop(const PulseLoop&)            = delete;
    PulseLoop& operator=(const PulseLoop&) = delete;

    // Connects a context (never spawning a server). On failure `error` says
    // why (empty for an interruption) and NoServer tells a refused connection.
    bool Connect(std::string& error);
    bool NoServer() const { return no_server; }

    // One bounded pass of the main loop.
    bool Iterate(std::string& error);
    // Dispatches what is pending, without waiting.
    void Pump();
    // Runs the loop until `done` holds, the connection fails, an interrupt
    // comes or `timeout_ms` passes on the clock helper.
    bool WaitUntil(const std::function<bool()>& done, std::string& error, long long timeout_ms = CONNECT_TIMEOUT_MS);
    // Waits until `stream` is ready or has failed; true when ready.
    bool WaitForStream(pa_stream* stream, std::string& error);
    bool StreamAlive(pa_stream* stream) const;

    void Interrupt();
    bool Interrupted() const { return interrupted.load(); }

    pa_context* Context() const { return context; }
    std::string LastError() const;

private:
    std::mutex        loop_mutex;
    pa_mainloop*      loop    = nullptr;
    pa_context*       context = nullptr;
    std::atomic<bool> interrupted{false};
    bool              no_server = false;
};

// An operation the loop completes through its callback; false when the
// request could not be made.
bool PulseStarted(pa_operation* op);
