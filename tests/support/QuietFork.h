#pragma once

// The child of a fork gets a copy of every lock held at the fork, and the
// address sanitizer's allocator has no fork handler: a thread of this process
// that is starting (or allocating) then leaves the child's allocator locked
// for good. A test forks only once no other thread of it runs.

#include <cstdio>
#include <string>

#include <dirent.h>
#include <unistd.h>

namespace quiet_fork_detail
{
inline bool OtherThreadRuns()
{
    DIR* tasks = opendir("/proc/self/task");
    if(tasks == nullptr)
    {
        return false;
    }
    const std::string self = std::to_string(gettid());
    bool              runs = false;
    while(dirent* entry = readdir(tasks))
    {
        if(entry->d_name[0] == '.' || self == entry->d_name)
        {
            continue;
        }
        std::string path = std::string("/proc/self/task/") + entry->d_name + "/stat";
        if(std::FILE* file = std::fopen(path.c_str(), "re"))
        {
            // "tid (name) S ...": the state follows the last ')'.
            char   text[512];
            size_t n = std::fread(text, 1, sizeof(text) - 1, file);
            std::fclose(file);
            text[n]          = '\0';
            std::string stat = text;
            size_t      end  = stat.rfind(')');
            runs             = runs || (end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'R');
        }
    }
    closedir(tasks);
    return runs;
}
}

// Waits (at most two seconds) until no other thread has been seen running
// twice in a row.
inline void WaitForQuietThreads()
{
    int quiet_samples = 0;
    for(int i = 0; i < 2000 && quiet_samples < 2; i++)
    {
        quiet_samples = quiet_fork_detail::OtherThreadRuns() ? 0 : quiet_samples + 1;
        usleep(1000);
    }
}
