/*
 * Stands in for a serial port with a pseudo-terminal: the test holds the master end and the
 * program opens the slave by its path. A reader thread polls the master, appends what arrives to
 * two buffers under the mutex, then runs the script matcher and wakes waiters. One buffer is the
 * record for the test; the other is consumed as scripted requests are found. Changes of modem
 * lines go a separate way, into an event list filled through the installed line control.
 */
#include "FakeSerialPort.h"

#include <chrono>
#include <stdexcept>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace
{
constexpr int READER_SLICE_MS = 10;

void MakeRaw(int fd)
{
    termios tio;
    if(tcgetattr(fd, &tio) == 0)
    {
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
}
}

FakeSerialPty::FakeSerialPty()
{
    master_fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if(master_fd < 0 || grantpt(master_fd) != 0 || unlockpt(master_fd) != 0)
    {
        throw std::runtime_error("FakeSerialPty: no pseudo-terminal");
    }
    char* name = ptsname(master_fd);
    if(name == nullptr)
    {
        throw std::runtime_error("FakeSerialPty: ptsname failed");
    }
    slave_path = name;
    slave_fd   = open(slave_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if(slave_fd < 0)
    {
        throw std::runtime_error("FakeSerialPty: cannot open slave");
    }
    // Raw from the start, so bytes sent before the program configures the
    // port are not echoed or translated.
    MakeRaw(slave_fd);
    MakeRaw(master_fd);
    // Non-blocking, so that a full line makes write() in Send() return at once and leaves the
    // waiting to its bounded poll().
    fcntl(master_fd, F_SETFL, fcntl(master_fd, F_GETFL) | O_NONBLOCK);
    // Started last, because the loop uses master_fd as soon as it runs.
    reader = std::thread(&FakeSerialPty::ReaderLoop, this);
}

FakeSerialPty::~FakeSerialPty()
{
    // The reader sees the flag after about one 10 ms poll slice. It must be joined before the
    // descriptor it polls is closed.
    stop = true;
    if(reader.joinable())
    {
        reader.join();
    }
    close(slave_fd);
    close(master_fd);
}

void FakeSerialPty::Send(const std::vector<uint8_t>& bytes)
{
    Send(std::string(bytes.begin(), bytes.end()));
}

void FakeSerialPty::Send(const std::string& bytes)
{
    size_t sent = 0;
    // A partial write moves `sent` on; a full line costs one wait of up to 10 ms. The cap of 1000
    // tries bounds the call to about ten seconds when nobody drains the slave.
    for(int tries = 0; sent < bytes.size() && tries < 1000; tries++)
    {
        ssize_t n = write(master_fd, bytes.data() + sent, bytes.size() - sent);
        if(n > 0)
        {
            sent += static_cast<size_t>(n);
            continue;
        }
        pollfd pfd{master_fd, POLLOUT, 0};
        poll(&pfd, 1, READER_SLICE_MS);
    }
}

void FakeSerialPty::ScriptReply(const std::string& request, const std::string& reply)
{
    std::lock_guard<std::mutex> lock(mutex);
    scripts.emplace_back(request, reply);
}

std::string FakeSerialPty::Written()
{
    std::lock_guard<std::mutex> lock(mutex);
    return written;
}

void FakeSerialPty::ClearWritten()
{
    std::lock_guard<std::mutex> lock(mutex);
    written.clear();
    // Also forgets a half-received request, so scripts still pending can match only bytes recorded
    // after this call.
    unmatched.clear();
}

bool FakeSerialPty::WaitForWritten(size_t count, int timeout_ms)
{
    std::unique_lock<std::mutex> lock(mutex);
    return written_cv.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return written.size() >= count; });
}

void FakeSerialPty::ReaderLoop()
{
    char buffer[4096];
    while(!stop)
    {
        pollfd pfd{master_fd, POLLIN, 0};
        if(poll(&pfd, 1, READER_SLICE_MS) <= 0 || (pfd.revents & POLLIN) == 0)
        {
            continue;
        }
        ssize_t n = read(master_fd, buffer, sizeof(buffer));
        if(n <= 0)
        {
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            written.append(buffer, static_cast<size_t>(n));
            unmatched.append(buffer, static_cast<size_t>(n));
        }
        // Called with the mutex released, because MatchScripts() locks it again and std::mutex is
        // not recursive.
        MatchScripts();
        written_cv.notify_all();
    }
}

void FakeSerialPty::MatchScripts()
{
    std::vector<std::string> replies;
    {
        std::lock_guard<std::mutex> lock(mutex);
        while(!scripts.empty())
        {
            size_t at = unmatched.find(scripts.front().first);
            if(at == std::string::npos)
            {
                break;
            }
            // Drops the request and everything before it, so the next script needs later bytes:
            // with "abAB" received and scripts "AB" then "ab", the second stays pending.
            unmatched.erase(0, at + scripts.front().first.size());
            replies.push_back(scripts.front().second);
            scripts.pop_front();
        }
    }
    // Sent outside the lock: Send() may wait for seconds on a full line, and Written() or
    // ScriptReply() would block meanwhile.
    for(const std::string& reply : replies)
    {
        Send(reply);
    }
}

RecordingSerialLines::RecordingSerialLines()
{
    SetSerialLineControl(this);
}

RecordingSerialLines::~RecordingSerialLines()
{
    SetSerialLineControl(nullptr);
}

bool RecordingSerialLines::SetDtr(int, bool on)   { return Record(DTR, on); }
bool RecordingSerialLines::SetRts(int, bool on)   { return Record(RTS, on); }
bool RecordingSerialLines::SetBreak(int, bool on) { return Record(BREAK, on); }

bool RecordingSerialLines::Record(Line line, bool on)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The change is recorded even when FailAll() makes the call report failure.
    events.push_back(Event{line, on});
    return !fail;
}

std::vector<RecordingSerialLines::Event> RecordingSerialLines::Events()
{
    std::lock_guard<std::mutex> lock(mutex);
    return events;
}

void RecordingSerialLines::Clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    events.clear();
}

void RecordingSerialLines::FailAll(bool value)
{
    std::lock_guard<std::mutex> lock(mutex);
    fail = value;
}
