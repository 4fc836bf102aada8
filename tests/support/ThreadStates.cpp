/*
 * Reads thread states from /proc/self/task and builds waits on top of them. ThreadState looks at
 * one thread, and AnotherThreadRunnable applies it to each listed thread but the caller until one
 * is runnable. A look is only a snapshot, so both waits ask for several matching looks in a row.
 */
#include "ThreadStates.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

pid_t ThisThreadId()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

char ThreadState(pid_t tid)
{
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
    const int         fd   = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if(fd < 0)
    {
        return 0;
    }
    char          buf[512];
    const ssize_t n = read(fd, buf, sizeof(buf));
    close(fd);
    if(n <= 0)
    {
        return 0;
    }
    // "tid (name) S ...": the name may hold spaces and parentheses.
    const std::string text(buf, static_cast<size_t>(n));
    // The last parenthesis ends the name, even for "12 (a) b) S"; the state letter is two
    // characters after it.
    const size_t      paren = text.rfind(')');
    return paren != std::string::npos && paren + 2 < text.size() ? text[paren + 2] : 0;
}

std::size_t ThreadCount()
{
    DIR* dir = opendir("/proc/self/task");
    if(dir == nullptr)
    {
        return 0;
    }
    std::size_t count = 0;
    for(const dirent* entry = readdir(dir); entry != nullptr && count < 65536; entry = readdir(dir))
    {
        // Leaves out the "." and ".." entries; the comparison adds 0 or 1.
        count += entry->d_name[0] != '.';
    }
    closedir(dir);
    return count;
}

bool AnotherThreadRunnable()
{
    const pid_t self = ThisThreadId();
    DIR*        dir  = opendir("/proc/self/task");
    if(dir == nullptr)
    {
        return false;
    }
    bool runnable = false;
    for(int seen = 0; !runnable && seen < 65536; seen++)
    {
        const dirent* entry = readdir(dir);
        if(entry == nullptr)
        {
            break;
        }
        char*      end = nullptr;
        const long tid = std::strtol(entry->d_name, &end, 10);
        // Entries that are not wholly a number are skipped. The caller is too, since it is running
        // while it looks and would make the answer always true.
        if(end != entry->d_name && *end == '\0' && tid != self)
        {
            runnable = ThreadState(static_cast<pid_t>(tid)) == 'R';
        }
    }
    closedir(dir);
    return runnable;
}

bool WaitUntilAsleep(pid_t tid, std::chrono::milliseconds backstop)
{
    constexpr int LOOKS    = 20;
    const auto    deadline = std::chrono::steady_clock::now() + backstop;
    int           asleep   = 0;
    while(asleep < LOOKS && std::chrono::steady_clock::now() < deadline)
    {
        // Any other state, or a thread that is gone, starts the count again. 20 looks with 200
        // microsecond pauses span about 4 ms.
        asleep = ThreadState(tid) == 'S' ? asleep + 1 : 0;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return asleep >= LOOKS;
}

void WaitForQuietThreads()
{
    int quiet_looks = 0;
    // Ends after two quiet looks in a row or after 2000 looks, and the caller is not told which.
    for(int i = 0; i < 2000 && quiet_looks < 2; i++)
    {
        quiet_looks = AnotherThreadRunnable() ? 0 : quiet_looks + 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
