#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

// An inode attribute (FS_*_FL) held on a file or directory, for root too.
// Set() is false where the file system or the process cannot set it; the
// attribute goes with the object.
class InodeAttribute
{
public:
    InodeAttribute(std::filesystem::path file, int attribute) : path(std::move(file)), flag(attribute) {}
    ~InodeAttribute() { Clear(); }
    InodeAttribute(const InodeAttribute&)            = delete;
    InodeAttribute& operator=(const InodeAttribute&) = delete;

    bool Set() { return Change(true); }
    bool Clear() { return !set || Change(false); }

private:
    bool Change(bool on)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if(fd < 0)
        {
            return false;
        }
        int  flags = 0;
        bool done  = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if(done)
        {
            flags = on ? (flags | flag) : (flags & ~flag);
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
    int                   flag;
    bool                  set = false;
};

// A directory that takes no new entry (the files already in it stay writable).
class ImmutableDir : public InodeAttribute
{
public:
    explicit ImmutableDir(std::filesystem::path dir) : InodeAttribute(std::move(dir), FS_IMMUTABLE_FL) {}
};

// A file that takes appends only: it cannot be emptied or removed.
class AppendOnlyFile : public InodeAttribute
{
public:
    explicit AppendOnlyFile(std::filesystem::path file) : InodeAttribute(std::move(file), FS_APPEND_FL) {}
};
