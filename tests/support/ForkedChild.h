#pragma once

// A forked child that takes turns with the test over two pipes: one side says
// a byte, the other waits for it (bounded). For tests of what another process
// holding a lock does to this one.

#include "Backstop.h"
#include "ThreadStates.h"

#include <functional>
#include <optional>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

class ForkedChild
{
public:
    // Forks; the child runs `body` with this object and exits 0 when it
    // returns true, 1 when it returns false or throws (the child never runs
    // on into the test). False when the pipes or the fork could not be had.
    bool Start(const std::function<bool(ForkedChild&)>& body)
    {
        if(pipe(to_parent) != 0 || pipe(to_child) != 0)
        {
            return false;
        }
        WaitForQuietThreads();
        pid = fork();
        if(pid == 0)
        {
            child   = true;
            bool ok = false;
            try
            {
                ok = body(*this);
            }
            catch(...)
            {
            }
            _exit(ok ? 0 : 1);
        }
        return pid > 0;
    }

    // One byte to the other side.
    bool Say()
    {
        return write(child ? to_parent[1] : to_child[1], "x", 1) == 1;
    }

    // Waits at most `ms` for a byte from the other side.
    bool Hear(int ms)
    {
        pollfd p{child ? to_child[0] : to_parent[0], POLLIN, 0};
        char   c;
        return poll(&p, 1, ms) == 1 && read(p.fd, &c, 1) == 1;
    }

    // Parent: waits at most `ms` for the child and tells whether it exited
    // with 0; a child still running then is killed.
    bool ExitedCleanly(int ms = BACKSTOP_MS)
    {
        std::optional<int> code = ExitCode(ms);
        return code && *code == 0;
    }

    // Parent: waits at most `ms` for the child and gives its exit code;
    // nothing when it was killed by a signal or still ran (it is killed then).
    std::optional<int> ExitCode(int ms = BACKSTOP_MS)
    {
        if(child || pid <= 0)
        {
            return std::nullopt;
        }
        int status = -1;
        for(int waited = 0; waited < ms; waited++)
        {
            if(waitpid(pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
            }
            usleep(1000);
        }
        Kill();
        return std::nullopt;
    }

    // A child not waited for (a test that stopped early) is killed and reaped.
    ~ForkedChild()
    {
        if(!child)
        {
            Kill();
        }
        for(int fd : {to_parent[0], to_parent[1], to_child[0], to_child[1]})
        {
            if(fd >= 0)
            {
                close(fd);
            }
        }
    }

private:
    void Kill()
    {
        if(pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }

    int   to_parent[2] = {-1, -1};
    int   to_child[2]  = {-1, -1};
    pid_t pid          = -1;
    bool  child        = false;
};
