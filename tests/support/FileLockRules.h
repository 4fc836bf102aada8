#pragma once

// The lock rules of other file systems, put in LockFile's place
// (util/FileLocks.h) for the life of a ScopedLockRule.

#include "FileLocks.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

namespace FileLockRules
{

// NFS: flock is a whole-file fcntl lock, so an exclusive one needs the file
// open for writing and a shared one needs it open for reading.
inline int Nfs(int fd, int operation)
{
    const int access = ::fcntl(fd, F_GETFL) & O_ACCMODE;
    if(((operation & LOCK_EX) != 0 && access == O_RDONLY) || ((operation & LOCK_SH) != 0 && access == O_WRONLY))
    {
        errno = EBADF;
        return -1;
    }
    return ::flock(fd, operation);
}

// fcntl(2) may refuse a lock held by another process with EACCES in place of
// EWOULDBLOCK; some network file systems answer so.
inline int ConflictAsEacces(int fd, int operation)
{
    const int result = ::flock(fd, operation);
    if(result != 0 && errno == EWOULDBLOCK)
    {
        errno = EACCES;
    }
    return result;
}

// No lock to be had at all (no lock manager).
inline int None(int, int)
{
    errno = ENOLCK;
    return -1;
}

// Exclusive locks as flock; shared ones refused.
inline int NoShared(int fd, int operation)
{
    if((operation & LOCK_SH) != 0)
    {
        errno = EINVAL;
        return -1;
    }
    return ::flock(fd, operation);
}

} // namespace FileLockRules

class ScopedLockRule
{
public:
    explicit ScopedLockRule(FileLockCall rule) { SetFileLockCall(rule); }
    ~ScopedLockRule() { SetFileLockCall(nullptr); }
    ScopedLockRule(const ScopedLockRule&)            = delete;
    ScopedLockRule& operator=(const ScopedLockRule&) = delete;
};
