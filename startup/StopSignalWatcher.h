#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <iterator>
#include <signal.h>
#include <thread>

// Turns SIGTERM, SIGINT (Ctrl-C) and SIGHUP (the terminal going away) into a
// call on a thread of its own. The signal handler only writes one byte to a
// pipe (async-signal-safe); the watcher thread reads it and runs the callback. One watcher at a time; the previous disposition of
// the signals is restored when the watcher goes, or they stay ignored.
class StopSignalWatcher
{
public:
    enum class AtEnd
    {
        Restore,   // the signals get back what they had
        Ignore,    // the process only ends after this watcher: a later stop signal cannot cut its exit short
    };

    explicit StopSignalWatcher(std::function<void()> on_stop, AtEnd at_end = AtEnd::Restore);
    ~StopSignalWatcher();
    StopSignalWatcher(const StopSignalWatcher&)            = delete;
    StopSignalWatcher& operator=(const StopSignalWatcher&) = delete;

    // False when the pipe, the thread or the handler could not be set up;
    // errno-style reason in Error().
    bool Active() const { return active; }
    int  Error() const { return error; }

    // The signals that ask for the stop.
    static constexpr int STOP_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

private:
    void Run();
    void RestoreSignals(std::size_t count);

    std::function<void()> on_stop;
    AtEnd                 at_end;
    std::thread           thread;
    std::atomic<bool>     quit{false};
    struct sigaction      previous[std::size(STOP_SIGNALS)] = {};
    int                   pipe_fds[2] = {-1, -1};
    bool                  active      = false;
    int                   error       = 0;
};
