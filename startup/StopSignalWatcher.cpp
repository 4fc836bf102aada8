/*
 * Carries a stop signal out of the handler and into a callback on an ordinary thread. The
 * constructor opens a pipe, publishes its write end in a process-wide atomic, installs the
 * handlers and only then starts the thread. The destructor undoes this: signals first, then the
 * published descriptor, then the thread, and last the pipe, which the thread polls until it is
 * joined.
 */
#include "StopSignalWatcher.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{

// Longest the watcher sleeps before it looks at its quit flag again.
constexpr int WATCH_SLICE_MS = 500;

std::atomic<int> stop_pipe_write{-1};

const char STOP_BYTE = 'T';
const char QUIT_BYTE = 'Q';

void OnStopSignal(int)
{
    // write() may change errno, which the interrupted code could be about to read.
    int saved_errno = errno;
    int fd          = stop_pipe_write.load();
    if(fd >= 0)
    {
        ssize_t ignored = ::write(fd, &STOP_BYTE, 1);
        (void)ignored;
    }
    errno = saved_errno;
}

}

StopSignalWatcher::StopSignalWatcher(std::function<void()> callback, AtEnd end) : on_stop(std::move(callback)), at_end(end)
{
    // Non-blocking, so a full pipe cannot hang the handler.
    if(::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        error = errno;
        return;
    }
    int expected = -1;
    // Claims the single slot: while another watcher holds it, this one ends with EBUSY and leaves
    // the handlers alone.
    if(!stop_pipe_write.compare_exchange_strong(expected, pipe_fds[1]))
    {
        error = EBUSY;
        return;
    }

    struct sigaction action = {};
    action.sa_handler       = OnStopSignal;
    action.sa_flags         = SA_RESTART;
    ::sigemptyset(&action.sa_mask);
    for(std::size_t i = 0; i < std::size(STOP_SIGNALS); i++)
    {
        if(::sigaction(STOP_SIGNALS[i], &action, &previous[i]) != 0)
        {
            error = errno;
            // Undoes only what was replaced: a failure at i = 2 restores entries 0 and 1.
            RestoreSignals(i);
            stop_pipe_write.store(-1);
            return;
        }
    }
    thread = std::thread(&StopSignalWatcher::Run, this);
    active = true;
}

StopSignalWatcher::~StopSignalWatcher()
{
    if(active)
    {
        if(at_end == AtEnd::Ignore)
        {
            struct sigaction ignore = {};
            ignore.sa_handler       = SIG_IGN;
            ::sigemptyset(&ignore.sa_mask);
            for(int signal : STOP_SIGNALS)
            {
                ::sigaction(signal, &ignore, nullptr);
            }
        }
        else
        {
            RestoreSignals(std::size(STOP_SIGNALS));
        }
        stop_pipe_write.store(-1);
        // Set before the byte is written, so the woken thread sees it; the byte saves waiting out
        // the poll slice.
        quit.store(true);
        ssize_t ignored = ::write(pipe_fds[1], &QUIT_BYTE, 1);
        (void)ignored;
        thread.join();
    }
    for(int fd : pipe_fds)
    {
        if(fd >= 0)
        {
            ::close(fd);
        }
    }
}

void StopSignalWatcher::RestoreSignals(std::size_t count)
{
    for(std::size_t i = 0; i < count; i++)
    {
        ::sigaction(STOP_SIGNALS[i], &previous[i], nullptr);
    }
}

void StopSignalWatcher::Run()
{
    while(!quit.load())
    {
        struct pollfd pfd = {pipe_fds[0], POLLIN, 0};
        if(::poll(&pfd, 1, WATCH_SLICE_MS) <= 0)
        {
            continue;
        }
        char    bytes[16];
        ssize_t n = ::read(pipe_fds[0], bytes, sizeof(bytes));
        // Two stop bytes in one read run the callback twice, unless quit is set in between.
        for(ssize_t i = 0; i < n && !quit.load(); i++)
        {
            if(bytes[i] == STOP_BYTE && on_stop)
            {
                on_stop();
            }
        }
    }
}
