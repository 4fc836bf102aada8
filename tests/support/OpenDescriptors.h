#pragma once

#include <climits>
#include <cstddef>
#include <cstdio>
#include <string>
#include <unistd.h>

// The descriptors this process holds on the file at `path` (a pty's own, and
// a port's while it is open); `last` gets the highest of them.
inline std::size_t DescriptorsOn(const std::string& path, int* last = nullptr)
{
    std::size_t count = 0;
    for(int fd = 0; fd < 1024; fd++)
    {
        char link[64];
        char target[PATH_MAX] = {};
        std::snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
        if(readlink(link, target, sizeof(target) - 1) > 0 && path == target)
        {
            count++;
            if(last)
            {
                *last = fd;
            }
        }
    }
    return count;
}
