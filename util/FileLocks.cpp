#include "FileLocks.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

bool DescriptorIsNamed(int fd, const std::string& path)
{
    struct stat by_fd;
    struct stat by_name;
    return ::fstat(fd, &by_fd) == 0 && ::lstat(path.c_str(), &by_name) == 0 && by_fd.st_dev == by_name.st_dev
           && by_fd.st_ino == by_name.st_ino;
}

LockedRemoval RemoveUnlessLocked(const std::string& path, std::string& error)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if(fd < 0)
    {
        if(errno == ENOENT || errno == ELOOP)
        {
            return LockedRemoval::Skipped;
        }
        error = std::strerror(errno);
        return LockedRemoval::Failed;
    }
    struct stat   st;
    LockedRemoval result = LockedRemoval::Skipped;
    // The name is checked again under the lock: the file may have been renamed
    // or removed since it was opened.
    if(::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
       && DescriptorIsNamed(fd, path))
    {
        if(::unlink(path.c_str()) == 0)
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
