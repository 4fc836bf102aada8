#pragma once

#include "Backstop.h"
#include "serial/serial_lines.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A serial port for tests: a pseudo-terminal whose slave path is handed to
// serial_port. A reader thread records every byte the program writes and
// answers scripted requests; Send() puts bytes on the line for the program.
class FakeSerialPty
{
public:
    FakeSerialPty();
    ~FakeSerialPty();

    FakeSerialPty(const FakeSerialPty&)            = delete;
    FakeSerialPty& operator=(const FakeSerialPty&) = delete;

    const std::string& Path() const { return slave_path; }

    void                 Send(const std::vector<uint8_t>& bytes);
    void                 Send(const std::string& bytes);
    // Once `request` has been written (after the previous scripted match),
    // `reply` is sent. Replies are matched in the order they were scripted.
    void                 ScriptReply(const std::string& request, const std::string& reply);

    std::string          Written();
    void                 ClearWritten();
    // Waits (real time, bounded) until at least `count` bytes were written.
    bool                 WaitForWritten(size_t count, int timeout_ms = BACKSTOP_MS);

private:
    void ReaderLoop();
    void MatchScripts();

    int                     master_fd = -1;
    int                     slave_fd  = -1;    // kept open so the line never hangs up
    std::string             slave_path;
    std::mutex              mutex;
    std::condition_variable written_cv;
    std::string             written;
    std::string             unmatched;
    std::deque<std::pair<std::string, std::string>> scripts;
    std::atomic<bool>       stop{false};
    std::thread             reader;
};

// Records DTR, RTS and break as serial_port sets them (a pseudo-terminal has
// none of these lines). Installed while the object lives.
class RecordingSerialLines : public SerialLineControl
{
public:
    enum Line
    {
        DTR,
        RTS,
        BREAK,
    };
    struct Event
    {
        Line line;
        bool on;
        bool operator==(const Event& other) const { return line == other.line && on == other.on; }
    };

    RecordingSerialLines();
    ~RecordingSerialLines() override;

    bool SetDtr(int fd, bool on) override;
    bool SetRts(int fd, bool on) override;
    bool SetBreak(int fd, bool on) override;

    std::vector<Event> Events();
    void               Clear();
    // Makes every later call fail (as on a port without modem lines).
    void               FailAll(bool fail);

private:
    bool Record(Line line, bool on);

    std::mutex         mutex;
    std::vector<Event> events;
    bool               fail = false;
};
