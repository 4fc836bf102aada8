#pragma once

// A forked child that takes turns with the test over two pipes: one side says
// a byte, the other waits for it (bounded). For tests of what another process
// holding a lock does to this one.

#include <functional>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

class ForkedChild
{
public:
    // Forks; the child runs `body` with this object and exits 0 when it
    // returns true. False when the pipes or the fork could not be had.
    bool Start(const std::function<bool(ForkedChild&)>& body)
    {
        if(pipe(to_parent) != 0 || pipe(to_child) != 0)
        {
            return false;
        }
        pid = fork();
        if(pid == 0)
        {
            child = true;
            _exit(body(*this) ? 0 : 1);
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

    // Parent: waits for the child and tells whether it exited with 0.
    bool ExitedCleanly()
    {
        int status = -1;
        return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    ~ForkedChild()
    {
        for(int fd : {to_parent[0], to_parent[1], to_child[0], to_child[1]})
        {
            if(fd >= 0)
            {
                close(fd);
            }
        }
    }

private:
    int   to_parent[2] = {-1, -1};
    int   to_child[2]  = {-1, -1};
    pid_t pid          = -1;
    bool  child        = false;
};
