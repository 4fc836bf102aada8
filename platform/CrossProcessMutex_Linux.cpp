/*
 * Builds one lock out of two layers: a state per lock name that the threads of this process share,
 * and an flock on a file that other processes see. Lock claims the state first and then waits for
 * the file, both against one deadline; Unlock gives both back in the outermost call only. The
 * state's mutex guards its changing fields but is not held while waiting for another process. If
 * no lock file can be opened, the first layer works alone.
 */
#include "CrossProcessMutex.h"

#include "Clock.h"
#include "LogManager.h"

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Another process's lock is looked at this often while we wait for it.
constexpr long long FLOCK_POLL_MS   = 2;
constexpr size_t    MAX_NAME_LENGTH = 128;

// Lock names come from code ("Global\\..."); only a plain file name reaches the disk.
std::string LockFileName(const std::string& name)
{
    // Example: Global\Dev becomes Global_Dev.lock. Names that differ only in replaced characters
    // or after the first 128 characters share one lock.
    std::string file;
    for(char c : name.substr(0, MAX_NAME_LENGTH))
    {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        file += plain ? c : '_';
    }
    return file + ".lock";
}

class Fd
{
public:
    explicit Fd(int fd = -1) : fd(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd(other.Release()) {}
    Fd& operator=(Fd&& other) noexcept
    {
        Reset(other.Release());
        return *this;
    }
    int  Get() const { return fd; }
    int  Release() { int f = fd; fd = -1; return f; }
    void Reset(int f = -1)
    {
        if(fd >= 0)
        {
            close(fd);
        }
        fd = f;
    }

private:
    int fd;
};

// Opens `path` as a directory of ours that nobody else can enter, creating it if needed.
Fd OpenPrivateDirectory(const std::string& path)
{
    if(mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    {
        return Fd();
    }
    Fd          dir(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st{};
    if(dir.Get() < 0 || fstat(dir.Get(), &st) != 0)
    {
        return Fd();
    }
    // A directory that was there before is accepted above, so owner and mode are verified on the
    // open descriptor; mode 0750 leaves 050 after the mask and is refused.
    if(!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
    {
        return Fd();
    }
    return dir;
}

std::string RuntimeCandidate()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if(runtime == nullptr || runtime[0] != '/')
    {
        return "";
    }
    return std::string(runtime) + "/lumivex-locks";
}

std::string TmpCandidate()
{
    return "/tmp/lumivex-locks-" + std::to_string(geteuid());
}

Fd OpenLockDirectory(std::string* chosen)
{
    // The order must be the same in all processes: those that settle on different directories do
    // not exclude each other.
    for(const std::string& candidate : {RuntimeCandidate(), TmpCandidate()})
    {
        if(candidate.empty())
        {
            continue;
        }
        Fd dir = OpenPrivateDirectory(candidate);
        if(dir.Get() >= 0)
        {
            if(chosen != nullptr)
            {
                *chosen = candidate;
            }
            return dir;
        }
    }
    return Fd();
}

Fd OpenLockFile(const std::string& file_name)
{
    Fd dir = OpenLockDirectory(nullptr);
    if(dir.Get() < 0)
    {
        return Fd();
    }
    Fd          file(openat(dir.Get(), file_name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat st{};
    if(file.Get() < 0 || fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
    {
        return Fd();
    }
    return file;
}

// Takes the file lock, giving up at `deadline`.
bool FlockUntil(int fd, Clock::time_point deadline)
{
    while(true)
    {
        // One try is made before the deadline is looked at, so a time-out of 0 still takes a free
        // lock. With 5 ms left, the tries come at about 0, 2, 4 and 6 ms.
        if(flock(fd, LOCK_EX | LOCK_NB) == 0)
        {
            return true;
        }
        if((errno != EWOULDBLOCK && errno != EINTR) || Clock::Now() >= deadline)
        {
            return false;
        }
        Clock::SleepMs(FLOCK_POLL_MS);
    }
}
}

// One per lock name in this process, shared by every CrossProcessMutex of that name.
struct CrossProcessMutex::State
{
    std::string             file_name;
    std::mutex              mutex;
    std::condition_variable released;
    std::thread::id         owner;
    int                     depth = 0;
    Fd                      file;           // open, and flocked, while depth > 0
    bool                    warned = false;
};

namespace
{
std::shared_ptr<CrossProcessMutex::State> StateFor(const std::string& file_name)
{
    static std::mutex                                                        registry_mutex;
    static std::map<std::string, std::weak_ptr<CrossProcessMutex::State>>    registry;
    std::lock_guard<std::mutex>                                              lock(registry_mutex);
    // Sharing matters for nesting: flocks taken through separately opened files conflict even
    // within one process, so a thread using two objects of one name would otherwise block itself.
    // Weak pointers let the state end with its last user; an expired entry is refilled.
    std::shared_ptr<CrossProcessMutex::State>                                state = registry[file_name].lock();
    if(!state)
    {
        state            = std::make_shared<CrossProcessMutex::State>();
        state->file_name = file_name;
        registry[file_name] = state;
    }
    return state;
}
}

CrossProcessMutex::CrossProcessMutex(const std::string& name) : state(StateFor(LockFileName(name)))
{
}

CrossProcessMutex::~CrossProcessMutex() = default;

std::string CrossProcessMutex::LockDirectory()
{
    std::string chosen;
    OpenLockDirectory(&chosen);
    return chosen;
}

bool CrossProcessMutex::Lock(long long timeout_ms)
{
    Clock::time_point            deadline = Clock::Now() + std::chrono::milliseconds(timeout_ms);
    std::thread::id              me       = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(state->mutex);
    if(state->depth > 0 && state->owner == me)
    {
        state->depth++;
        return true;
    }
    if(!Clock::WaitFor(state->released, lock, std::chrono::milliseconds(timeout_ms), [&] { return state->depth == 0; }))
    {
        return false;
    }
    // Claimed in this process; the other processes are waited for without the mutex held.
    state->owner = me;
    state->depth = 1;
    lock.unlock();

    Fd file = OpenLockFile(state->file_name);
    // The wait above may have used part of the time: of 100 ms, 70 spent there leave 30 here. A
    // failed open does not fail the lock, but a file that stays locked does.
    if(file.Get() >= 0 && !FlockUntil(file.Get(), deadline))
    {
        // Gives the claim back and wakes the waiting threads, which would otherwise see depth 1
        // until their own time-outs.
        lock.lock();
        state->depth = 0;
        state->owner = std::thread::id();
        lock.unlock();
        state->released.notify_all();
        return false;
    }

    lock.lock();
    if(file.Get() < 0 && !state->warned)
    {
        state->warned = true;
        LOG_WARNING("[DeviceGuard] No private lock file for %s; locking inside this process only", state->file_name.c_str());
    }
    state->file = std::move(file);
    return true;
}

bool CrossProcessMutex::Unlock()
{
    std::unique_lock<std::mutex> lock(state->mutex);
    if(state->depth == 0 || state->owner != std::this_thread::get_id())
    {
        return false;
    }
    // Nested calls only count down: from depth 2 the lock stays held at depth 1.
    if(--state->depth > 0)
    {
        return true;
    }
    // Closing the file drops the flock.
    state->file.Reset();
    state->owner = std::thread::id();
    // Kept locked until the file is closed, since a thread that got in earlier could store its own
    // file and have it closed here.
    lock.unlock();
    state->released.notify_all();
    return true;
}
