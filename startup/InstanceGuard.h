#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class QLockFile;

// One desktop copy at a time: a lock file and a local socket in the private
// runtime directory (PrivateDirectory.h). The first copy holds the lock and
// answers show and state requests on the socket; a later copy finds the lock
// taken and asks the first copy to show its window, or, when the first copy
// says it is on its way out, waits for it to end. Requests from processes of
// other users are refused (SO_PEERCRED).
inline constexpr const char* INSTANCE_GUARD_NAME = "KervaniRGBControlCenter";

class InstanceGuard
{
public:
    enum class Result
    {
        First,            // this process holds the lock
        AlreadyRunning,   // another live process holds it
        Unavailable,      // no private directory or no lock file: behave as the first copy
        Stopped,          // a stop request ended a wait for the lock
        StillClosing,     // the copy that said it was closing still held the lock when the wait ended
    };

    // Files <dir>/<name>.lock and <dir>/<name>.sock; an empty `dir` means
    // PrivateRuntimeDirectory().
    explicit InstanceGuard(std::string name = INSTANCE_GUARD_NAME, std::filesystem::path dir = {});
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&)            = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // What the copy holding the lock says of itself.
    enum class State
    {
        Running,   // it runs (or starts) and shows its window on request
        Closing,   // it is on its way out and ends soon
        Unknown,   // it did not answer
    };

    // A lock left by a process that has ended is taken over.
    Result Acquire();
    // Acquire, tried every `poll_ms` for up to `wait_ms` while another copy
    // holds the lock. The wait ends with Stopped as soon as `stop` holds.
    Result WaitForLock(int wait_ms, int poll_ms, const std::function<bool()>& stop = {});
    // Acquire; when the copy holding the lock says it is closing, waits for
    // it to end as WaitForLock does, and StillClosing when it has not. The
    // holder is asked again between the tries: when another start took the
    // lock meanwhile and says it runs, AlreadyRunning at once.
    Result AcquireAfterClosingCopy(int wait_ms, int poll_ms, const std::function<bool()>& stop = {});

    // First copy: answers requests on a thread of its own: a show request
    // calls `on_show` there once per accepted request; while `closing`
    // holds, both requests are answered that this copy is on its way out
    // and nothing is shown. False when the socket cannot be set up or the
    // lock is not held.
    bool ListenForShowRequests(std::function<void()> on_show, std::function<bool()> closing = {});

    // Later copy: delivers one show request, trying to connect `attempts`
    // times `interval_ms` apart. True when the first copy acknowledged it.
    bool SendShowRequest(int attempts = SHOW_ATTEMPTS, int interval_ms = SHOW_INTERVAL_MS);
    // Later copy: asks the first copy what it is doing, as above.
    State AskState(int attempts = STATE_ATTEMPTS, int interval_ms = SHOW_INTERVAL_MS);

    static constexpr int SHOW_ATTEMPTS      = 60;
    static constexpr int SHOW_INTERVAL_MS   = 50;
    // A copy that takes no state request (an older build) costs little.
    static constexpr int STATE_ATTEMPTS     = 3;
    // Longest wait for one request or one acknowledgement.
    static constexpr int SHOW_IO_TIMEOUT_MS = 1000;

private:
    // WaitForLock, also ending with AlreadyRunning once `holder_runs` holds.
    Result WaitForLockUnless(int wait_ms, int poll_ms, const std::function<bool()>& stop,
                             const std::function<bool()>& holder_runs);
    bool ResolveDirectory();
    void ListenLoop();
    void ServeClient(int fd);
    // The first copy's answer to `request`, tried as SendShowRequest says; empty when none came.
    std::string Ask(const char* request, int attempts, int interval_ms);

    std::string                name;
    std::filesystem::path      dir;
    std::unique_ptr<QLockFile> lock;
    std::function<void()>      on_show;
    std::function<bool()>      closing;
    std::thread                listener;
    std::atomic<bool>          quit{false};
    int                        listen_fd = -1;
};
