#pragma once

// A lamp on a loopback address that answers each HTTP request with bytes
// from a script, piece by piece with a pause between them: a whole reply, a
// reply that drips, or headers that never end. Pieces come until the script
// gives an empty one, the client hangs up, `max_bytes` went out or the
// destructor stops it; then the connection closes. One connection at a time.

#include "LoopbackAddress.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class StreamingHttpLamp
{
public:
    // The piece to send as piece number `index` (from 0); empty ends the reply.
    using Script = std::function<std::string(std::size_t index)>;

    StreamingHttpLamp(Script script, std::chrono::milliseconds gap, std::size_t max_bytes = 64u << 20,
                      std::string address = LoopbackAddress());
    ~StreamingHttpLamp();

    StreamingHttpLamp(const StreamingHttpLamp&)            = delete;
    StreamingHttpLamp& operator=(const StreamingHttpLamp&) = delete;

    bool               Bound() const { return fd >= 0; }
    const std::string& Address() const { return address; }
    uint16_t           Port() const { return port; }
    // Bytes sent over every connection so far, and the last request's head.
    std::size_t        BytesSent() const { return sent.load(); }
    std::string        LastRequest() const;
    // Waits (real time, bounded) until `count` connections were served and closed.
    bool               WaitForServed(std::size_t count, int timeout_ms = 20000) const;

    // The whole text as one piece, then the end.
    static Script Whole(std::string reply);
    // The text one byte a piece.
    static Script Drip(std::string reply);

private:
    void Serve();
    void ServeOne(int client);

    Script                    script;
    std::chrono::milliseconds gap;
    std::size_t               max_bytes;
    std::string               address;
    uint16_t                  port = 0;
    int                       fd   = -1;
    std::atomic<bool>         stopping{false};
    std::atomic<std::size_t>  sent{0};
    std::atomic<std::size_t>  served{0};
    mutable std::mutex        request_lock;
    std::string               last_request;
    std::thread               worker;
};
