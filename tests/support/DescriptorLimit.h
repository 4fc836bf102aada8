#pragma once

#include <sys/resource.h>

#include <cstdint>

// Lowers the process's soft limit of open descriptors for one scope and puts
// the old one back after it. Applied() is false when the hard limit is below
// the one asked for (nothing changed).
class DescriptorLimit
{
public:
    explicit DescriptorLimit(std::uint64_t soft)
    {
        if(getrlimit(RLIMIT_NOFILE, &saved) != 0)
        {
            return;
        }
        rlimit low   = saved;
        low.rlim_cur = static_cast<rlim_t>(soft);
        applied      = (saved.rlim_max == RLIM_INFINITY || saved.rlim_max >= low.rlim_cur)
                  && setrlimit(RLIMIT_NOFILE, &low) == 0;
    }
    ~DescriptorLimit()
    {
        if(applied)
        {
            setrlimit(RLIMIT_NOFILE, &saved);
        }
    }
    DescriptorLimit(const DescriptorLimit&)            = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

    bool Applied() const { return applied; }

private:
    rlimit saved{};
    bool   applied = false;
};
