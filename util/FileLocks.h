#pragma once

#include <string>

// Files a live process is writing carry a flock: an exclusive one on a save's
// temporary file, a shared one on a log. A sweep removes a file only when it
// takes an exclusive lock itself without waiting.

// Whether fd is still the file named path (same device and inode, not a link).
bool DescriptorIsNamed(int fd, const std::string& path);

enum class LockedRemoval
{
    Removed,
    Skipped, // held by a live process, gone, a link, or not a regular file
    Failed,  // error holds the system's reason
};

// Removes path when it is a regular file (opened with O_NOFOLLOW, never
// blocking) that no live process holds a lock on.
LockedRemoval RemoveUnlessLocked(const std::string& path, std::string& error);
