#include "FileLocks.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::atomic<FileLockCall> installed_lock_call{::flock};

// Open for writing, for an exclusive lock; a file this process may only read
// (its own, made read-only) is locked through a read-only descriptor, which
// serves where flock is flock.
int OpenForExclusiveLock(int dir, const std::string& name)
{
    constexpr int FLAGS = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int           fd    = ::openat(dir, name.c_str(), O_WRONLY | FLAGS);
    if(fd < 0 && errno == EACCES)
    {
        fd = ::openat(dir, name.c_str(), O_RDONLY | FLAGS);
    }
    return fd;
}

}

bool DescriptorIsNamed(int fd, const std::string& path)
{
    return DescriptorIsNamedAt(fd, AT_FDCWD, path);
}

bool DescriptorIsNamedAt(int fd, int dir, const std::string& name)
{
    struct stat by_fd;
    struct stat by_name;
    return ::fstat(fd, &by_fd) == 0 && ::fstatat(dir, name.c_str(), &by_name, AT_SYMLINK_NOFOLLOW) == 0
           && by_fd.st_dev == by_name.st_dev && by_fd.st_ino == by_name.st_ino;
}

int LockFile(int fd, int operation)
{
    return installed_lock_call.load()(fd, operation);
}

bool LockHeldByAnother(int error)
{
    return error == EWOULDBLOCK || error == EACCES;
}

void SetFileLockCall(FileLockCall call)
{
    installed_lock_call.store(call != nullptr ? call : ::flock);
}

LockedRemoval RemoveUnlessLocked(const std::string& path, std::string& error)
{
    return RemoveUnlessLockedAt(AT_FDCWD, path, error);
}

LockedRemoval RemoveUnlessLockedAt(int dir, const std::string& name, std::string& error)
{
    // Only a regular file is opened: a FIFO or a device is never touched.
    struct stat st;
    if(::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    {
        if(errno == ENOENT)
        {
            return LockedRemoval::Skipped;
        }
        error = std::strerror(errno);
        return LockedRemoval::Failed;
    }
    if(!S_ISREG(st.st_mode))
    {
        return LockedRemoval::Skipped;
    }
    int fd = OpenForExclusiveLock(dir, name);
    if(fd < 0)
    {
        if(errno == ENOENT || errno == ELOOP)
        {
            return LockedRemoval::Skipped;
        }
        error = std::strerror(errno);
        return LockedRemoval::Failed;
    }
    LockedRemoval result = LockedRemoval::Skipped;
    if(::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        return result;
    }
    if(LockFile(fd, LOCK_EX | LOCK_NB) != 0)
    {
        result = LockHeldByAnother(errno) ? LockedRemoval::Held : LockedRemoval::NoLock;
    }
    // The name is checked again under the lock: the file may have been renamed
    // or removed since it was opened.
    else if(DescriptorIsNamedAt(fd, dir, name))
    {
        if(::unlinkat(dir, name.c_str(), 0) == 0)
        {
            result = LockedRemoval::Removed;
        }
        else if(errno != ENOENT)
        {
            error  = std::strerror(errno);
            result = LockedRemoval::Failed;
        }
    }
    ::close(fd);
    return result;
}
