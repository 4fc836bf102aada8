/*
 * Decides which process is the first copy and lets later ones talk to it. The lock file settles
 * ownership; the socket carries one short text line each way per connection. Only the lock's
 * holder may create the socket, and its listener thread answers until the destructor stops it. A
 * later copy connects anew for each try, and uses the reply to tell a running holder from a
 * closing one, which it can wait out by trying the lock repeatedly.
 */
#include "InstanceGuard.h"

#include "Clock.h"
#include "LogManager.h"
#include "PrivateDirectory.h"

#include <QLockFile>
#include <QString>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

// Upper bound on how long the idle listener takes to notice that it should quit.
constexpr int  LISTEN_SLICE_MS = 200;
constexpr int  LISTEN_BACKLOG  = 4;
const char     SHOW_REQUEST[]  = "show\n";
const char     STATE_REQUEST[] = "state\n";
const char     SHOW_REPLY[]    = "ok\n";
const char     RUNNING_REPLY[] = "running\n";
const char     CLOSING_REPLY[] = "closing\n";
// The longest request or reply, with its line end.
constexpr size_t MAX_LINE      = sizeof(RUNNING_REPLY);

bool SocketAddress(const std::filesystem::path& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    const std::string& text = path.native();
    // The path needs room for its terminating zero, so a length equal to the array's size is
    // already too long. The copy below includes that zero.
    if(text.size() >= sizeof(addr.sun_path))
    {
        return false;
    }
    std::memcpy(addr.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// The deadline is fixed once, so a signal does not restart the wait: a 200 ms wait interrupted
// after 150 ms polls for 50 ms more. With no time left it still looks once without blocking. A
// hang-up or error without the wanted event counts as not ready.
bool WaitFor(int fd, short events, int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while(true)
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        struct pollfd pfd = {fd, events, 0};
        int           rc  = ::poll(&pfd, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if(rc < 0 && errno == EINTR)
        {
            continue;
        }
        return rc > 0 && (pfd.revents & events) != 0;
    }
}

// Reads up to `size` bytes until a line ends or the time runs out.
std::string ReadLine(int fd, size_t size, int timeout_ms)
{
    std::string text;
    char        c = 0;
    while(text.size() < size && WaitFor(fd, POLLIN, timeout_ms))
    {
        // Single bytes are read so that nothing after the line end is consumed. At end of stream
        // or on an error the part read so far is returned; callers compare with the line end
        // included, so a cut line matches no known text.
        ssize_t n = ::read(fd, &c, 1);
        if(n <= 0)
        {
            break;
        }
        text += c;
        if(c == '\n')
        {
            break;
        }
    }
    return text;
}

bool WriteText(int fd, const char* text)
{
    size_t len = std::strlen(text);
    // MSG_NOSIGNAL turns a peer that has gone into an error instead of a SIGPIPE that would end
    // the process. A partial send counts as failure.
    return WaitFor(fd, POLLOUT, InstanceGuard::SHOW_IO_TIMEOUT_MS)
        && ::send(fd, text, len, MSG_NOSIGNAL) == static_cast<ssize_t>(len);
}

bool PeerIsThisUser(int fd)
{
    struct ucred cred = {};
    socklen_t    len  = sizeof(cred);
    // The kernel supplies these credentials for the connection, so the request's content has no
    // influence on them.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof(cred)
        && cred.uid == ::geteuid();
}

// One attempt: connect, send the request, wait for the answer (empty when none came).
std::string Exchange(const sockaddr_un& addr, const char* request)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if(fd < 0)
    {
        return {};
    }
    std::string reply;
    // A local connect completes at once or fails (EAGAIN: backlog full, try again).
    if(::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0 && WriteText(fd, request))
    {
        reply = ReadLine(fd, MAX_LINE, InstanceGuard::SHOW_IO_TIMEOUT_MS);
    }
    ::close(fd);
    return reply;
}

}

InstanceGuard::InstanceGuard(std::string name, std::filesystem::path dir) : name(std::move(name)), dir(std::move(dir)) {}

InstanceGuard::~InstanceGuard()
{
    // The order matters: the thread uses the socket and the callbacks, so it is joined first. The
    // socket file goes while the lock is still held, because the next holder may create its own
    // under the same path.
    if(listener.joinable())
    {
        quit.store(true);
        listener.join();
    }
    if(listen_fd >= 0)
    {
        ::close(listen_fd);
        ::unlink((dir / (name + ".sock")).c_str());
    }
    if(lock)
    {
        lock->unlock();
    }
}

bool InstanceGuard::ResolveDirectory()
{
    std::string error;
    if(!dir.empty())
    {
        return true;
    }
    std::optional<std::filesystem::path> found = PrivateRuntimeDirectory(error);
    if(!found)
    {
        LOG_WARNING("[InstanceGuard] no private runtime directory: %s", error.c_str());
        return false;
    }
    // Kept for later calls, so lock and socket stay in the same directory.
    dir = *found;
    return true;
}

InstanceGuard::Result InstanceGuard::WaitForLock(int wait_ms, int poll_ms, const std::function<bool()>& stop)
{
    return WaitForLockUnless(wait_ms, poll_ms, stop, {});
}

InstanceGuard::Result InstanceGuard::WaitForLockUnless(int wait_ms, int poll_ms, const std::function<bool()>& stop,
                                                       const std::function<bool()>& holder_runs)
{
    // Each look costs up to one request's time-out as well: the wait is
    // bounded by the clock, not by the number of looks.
    const Clock::time_point deadline = Clock::Now() + std::chrono::milliseconds(wait_ms);
    Result                  result   = Acquire();
    // Only AlreadyRunning is worth another try. A wait of 0 ms makes a single attempt, and the
    // last attempt may fall just after the deadline, following the final sleep.
    while(result == Result::AlreadyRunning && Clock::Now() < deadline)
    {
        if(stop && stop())
        {
            LOG_INFO("[InstanceGuard] A stop request ended the wait for the instance lock");
            return Result::Stopped;
        }
        if(holder_runs && holder_runs())
        {
            return Result::AlreadyRunning;
        }
        Clock::SleepMs(poll_ms);
        result = Acquire();
    }
    return result;
}

InstanceGuard::Result InstanceGuard::AcquireAfterClosingCopy(int wait_ms, int poll_ms, const std::function<bool()>& stop)
{
    Result result = Acquire();
    // Anything but a holder that says it is closing is returned unchanged, including one that
    // gives no answer.
    if(result != Result::AlreadyRunning || AskState() != State::Closing)
    {
        return result;
    }
    LOG_INFO("[InstanceGuard] The running copy is closing: waiting up to %d ms for it to end", wait_ms);
    // Another start may take the lock once the closing copy lets go: then
    // the holder runs, and this start is a later copy of it.
    bool       runs        = false;
    // The assignment is intended: it ends the wait and also records why. A single attempt per look
    // keeps the time between two tries of the lock short.
    const auto holder_runs = [this, &runs] { return runs = AskState(1) == State::Running; };
    result                 = WaitForLockUnless(wait_ms, poll_ms, stop, holder_runs);
    // When the deadline ended the wait, the holder is asked once more, since a new copy may have
    // taken over after the last look. No answer counts as still closing.
    if(result == Result::AlreadyRunning && (runs || AskState() == State::Running))
    {
        LOG_INFO("[InstanceGuard] Another copy took the lock after the closing one and runs");
        return Result::AlreadyRunning;
    }
    if(result == Result::AlreadyRunning)
    {
        LOG_WARNING("[InstanceGuard] The closing copy still holds the lock after %d ms", wait_ms);
        return Result::StillClosing;
    }
    return result;
}

InstanceGuard::Result InstanceGuard::Acquire()
{
    // A repeated call by the holder must not replace the lock object, as that would release the
    // lock.
    if(lock && lock->isLocked())
    {
        return Result::First;
    }
    if(!ResolveDirectory())
    {
        return Result::Unavailable;
    }
    lock = std::make_unique<QLockFile>(QString::fromStdString((dir / (name + ".lock")).string()));
    // Never stale by age: only a lock whose process has ended is taken over.
    lock->setStaleLockTime(0);
    if(lock->tryLock(0))
    {
        return Result::First;
    }
    // This error means that another process holds the lock; other errors mean that the file could
    // not be made or used.
    if(lock->error() == QLockFile::LockFailedError)
    {
        return Result::AlreadyRunning;
    }
    LOG_WARNING("[InstanceGuard] cannot create the lock file in %s", dir.c_str());
    return Result::Unavailable;
}

// Needs a successful Acquire first and works once per object, as an open listening socket makes it
// return false.
bool InstanceGuard::ListenForShowRequests(std::function<void()> callback, std::function<bool()> is_closing)
{
    if(!lock || !lock->isLocked() || listen_fd >= 0)
    {
        return false;
    }
    std::filesystem::path path = dir / (name + ".sock");
    sockaddr_un           addr;
    if(!SocketAddress(path, addr))
    {
        LOG_WARNING("[InstanceGuard] socket path too long: %s", path.c_str());
        return false;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if(fd < 0)
    {
        return false;
    }
    // The lock is ours, so a socket left there belongs to a copy that has ended.
    ::unlink(path.c_str());
    // The mode is set before listen, so no connection can be made while the file still has its
    // default permissions.
    if(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0 || ::chmod(path.c_str(), 0600) != 0
       || ::listen(fd, LISTEN_BACKLOG) != 0)
    {
        LOG_WARNING("[InstanceGuard] cannot listen on %s: %s", path.c_str(), std::strerror(errno));
        ::close(fd);
        return false;
    }
    // All fields the thread reads are set before it starts; no mutex guards them, so they must not
    // change while it runs.
    listen_fd = fd;
    on_show   = std::move(callback);
    closing   = std::move(is_closing);
    listener  = std::thread(&InstanceGuard::ListenLoop, this);
    return true;
}

void InstanceGuard::ListenLoop()
{
    while(!quit.load())
    {
        if(!WaitFor(listen_fd, POLLIN, LISTEN_SLICE_MS))
        {
            continue;
        }
        int client = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if(client >= 0)
        {
            // Clients are served one after another, so a slow callback holds up those that follow.
            ServeClient(client);
            ::close(client);
        }
    }
}

void InstanceGuard::ServeClient(int fd)
{
    if(!PeerIsThisUser(fd))
    {
        LOG_WARNING("[InstanceGuard] show request from another user refused");
        return;
    }
    const std::string request = ReadLine(fd, MAX_LINE, SHOW_IO_TIMEOUT_MS);
    if(request != SHOW_REQUEST && request != STATE_REQUEST)
    {
        return;
    }
    // Checked before the kind of request, so a closing copy never promises to show its window.
    if(closing && closing())
    {
        WriteText(fd, CLOSING_REPLY);
        return;
    }
    if(request == STATE_REQUEST)
    {
        WriteText(fd, RUNNING_REPLY);
        return;
    }
    // The reply goes out before the callback, so that slow window work does not let the later copy
    // run into its time-out.
    WriteText(fd, SHOW_REPLY);
    LOG_INFO("[InstanceGuard] A later copy asks for the window");
    if(on_show)
    {
        on_show();
    }
}

// Any non-empty reply ends the tries. Retrying covers a first copy that holds the lock but does
// not listen yet. The pause comes only between tries: 60 tries 50 ms apart sleep 59 times, 2950
// ms, plus the time of the exchanges.
std::string InstanceGuard::Ask(const char* request, int attempts, int interval_ms)
{
    if(!ResolveDirectory())
    {
        return {};
    }
    sockaddr_un addr;
    if(!SocketAddress(dir / (name + ".sock"), addr))
    {
        return {};
    }
    for(int i = 0; i < attempts; i++)
    {
        if(i > 0)
        {
            Clock::SleepMs(interval_ms);
        }
        std::string reply = Exchange(addr, request);
        if(!reply.empty())
        {
            return reply;
        }
    }
    return {};
}

bool InstanceGuard::SendShowRequest(int attempts, int interval_ms)
{
    // A "closing" reply gives false at once, without further tries.
    return Ask(SHOW_REQUEST, attempts, interval_ms) == SHOW_REPLY;
}

InstanceGuard::State InstanceGuard::AskState(int attempts, int interval_ms)
{
    const std::string reply = Ask(STATE_REQUEST, attempts, interval_ms);
    if(reply == CLOSING_REPLY)
    {
        return State::Closing;
    }
    // An unfamiliar or incomplete reply is treated like none at all.
    return reply == RUNNING_REPLY ? State::Running : State::Unknown;
}
