#pragma once

#include <memory>
#include <string>

// A lock shared by name with the other processes of this user, standing in for
// a named system mutex. Like one, it is recursive for the thread that holds it
// and excludes other threads of this process as well. Every wait is bounded.
//
// Linux back end: flock on "<name>.lock" in a private 0700 directory,
// $XDG_RUNTIME_DIR/lumivex-locks or else /tmp/lumivex-locks-<uid>. When no
// safe lock file can be had, the lock still works inside this process.
class CrossProcessMutex
{
public:
    explicit CrossProcessMutex(const std::string& name);
    ~CrossProcessMutex();

    CrossProcessMutex(const CrossProcessMutex&) = delete;
    CrossProcessMutex& operator=(const CrossProcessMutex&) = delete;

    // False when the lock was not free within the time-out.
    bool Lock(long long timeout_ms);
    // False when the calling thread does not hold the lock.
    bool Unlock();

    // The private directory lock files live in; empty when none is safe to use.
    static std::string LockDirectory();

    struct State;

private:
    std::shared_ptr<State> state;
};
