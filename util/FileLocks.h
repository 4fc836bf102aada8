#pragma once

#include <string>

// Files a live process is writing carry a flock: an exclusive one on a save's
// temporary file, a shared one on a log. A sweep removes a file only when it
// takes an exclusive lock itself without waiting.
//
// Where flock is a whole-file fcntl lock (NFS), an exclusive lock needs the
// file open for writing and a shared one needs it open for reading: every
// file here is opened so that the lock it takes can be had.

// Whether fd is still the file named path (same device and inode, not a link).
bool DescriptorIsNamed(int fd, const std::string& path);
// The same for `name` in the open folder `dir` (AT_FDCWD: the working folder).
bool DescriptorIsNamedAt(int fd, int dir, const std::string& name);

// flock(2), as every lock of these files takes it.
int LockFile(int fd, int operation);

// Whether a failed lock call's error is a lock another process holds: flock
// says EWOULDBLOCK, an fcntl lock may say EACCES (some network file systems do).
bool LockHeldByAnother(int error);

// The lock call LockFile makes, so tests can give it another file system's
// rule; nullptr puts flock back.
using FileLockCall = int (*)(int fd, int operation);
void SetFileLockCall(FileLockCall call);

enum class LockedRemoval
{
    Removed,
    Held,    // a live process holds a lock on it
    NoLock,  // no lock to be had on it: nothing tells whether a live process has it
    Skipped, // gone, renamed meanwhile, a link or not a regular file
    Failed,  // error holds the system's reason
};

// Removes path when it is a regular file (opened with O_NOFOLLOW, never
// blocking, never emptied) that no live process holds a lock on.
LockedRemoval RemoveUnlessLocked(const std::string& path, std::string& error);
// The same for `name` in the open folder `dir`: nothing follows a link in the
// folder's path once it is open.
LockedRemoval RemoveUnlessLockedAt(int dir, const std::string& name, std::string& error);
