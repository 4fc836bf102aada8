#pragma once

#include <chrono>
#include <functional>
#include <thread>

// How long a test waits in real time for an event it expects: enough for a
// sanitizer build on a machine running other builds. A wait that succeeds
// returns at the event, so only a fault ever waits this long.
inline constexpr int                       BACKSTOP_MS = 20000;
inline constexpr std::chrono::milliseconds BACKSTOP{BACKSTOP_MS};

// A sanitizer build runs a whole process (this test binary again, or the
// program) several times slower, as the exit watchdogs allow for: a wait for
// another process is `ms` times this factor.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int CHILD_BUILD_FACTOR = 4;
#else
inline constexpr int CHILD_BUILD_FACTOR = 1;
#endif
constexpr int ChildBackstopMs(int ms = BACKSTOP_MS)
{
    return ms * CHILD_BUILD_FACTOR;
}

// Polls `done` every `poll` on the real clock until it holds or the time is up.
inline bool WaitUntil(const std::function<bool()>& done, int timeout_ms = BACKSTOP_MS,
                      std::chrono::microseconds poll = std::chrono::milliseconds(2))
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while(!done())
    {
        if(std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(poll);
    }
    return true;
}

// Runs `fn` as the scope ends, however the test leaves it: a thread the test
// holds is let go before what it uses goes.
struct LetGo
{
    std::function<void()> fn;
    ~LetGo() { fn(); }
};
