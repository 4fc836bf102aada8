#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

// A directory that takes no new entry, for root too: the immutable attribute
// (the files already in it stay writable). Set() is false where the file
// system or the process cannot set it; the attribute goes with the object.
class ImmutableDir
{
public:
    explicit ImmutableDir(std::filesystem::path dir) : path(std::move(dir)) {}
    ~ImmutableDir() { Clear(); }
    ImmutableDir(const ImmutableDir&)            = delete;
    ImmutableDir& operator=(const ImmutableDir&) = delete;

    bool Set() { return Change(true); }
    bool Clear() { return !set || Change(false); }

private:
    bool Change(bool on)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if(fd < 0)
        {
            return false;
        }
        int  flags = 0;
        bool done  = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if(done)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done  = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        if(done)
        {
            set = on;
        }
        return done;
    }

    std::filesystem::path path;
    bool                  set = false;
};
