#pragma once

#include "Backstop.h"
#include "LoopbackAddress.h"
#include "net_port.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>

// How a scripted reply goes out.
enum class PeerReply
{
    Whole,            // all at once
    BytePieces,       // one byte per send (one datagram per byte over UDP)
    Stall,            // the first half, then silence (UDP: nothing at all)
    CloseMidFrame,    // the first half, then the connection closes (UDP: the first half only)
};

// What UdpPeer and TcpPeer share: a socket bound to a loopback address, one
// thread that serves it until the destructor stops and joins it, and a
// script of replies. Waits run in real time and are bounded.
class LoopbackPeer
{
public:
    LoopbackPeer(const LoopbackPeer&)            = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    // False when the socket could not be bound (the port was taken).
    bool               Bound() const { return fd >= 0; }
    // Why a fixed port could not be bound when another process holds it
    // (see PortHolder.h); empty otherwise.
    const std::string& HeldElsewhere() const { return held_elsewhere; }
    const std::string& Address() const { return address; }
    uint16_t           Port() const { return port; }
    std::string        PortText() const { return std::to_string(port); }

    // Once `request` has arrived after the previous match, `reply` is sent
    // back. Steps are matched once each, in the order scripted. An empty
    // request matches at once: on the next datagram, or when a connection
    // is accepted.
    void Answer(const std::string& request, const std::string& reply, PeerReply how = PeerReply::Whole);
    // The same, but the reply waits once its request has come until `ready`
    // says so (asked under the peer's lock, about every 50 ms); later steps
    // wait behind it. TCP only.
    void AnswerWhen(const std::string& request, const std::string& reply, std::function<bool()> ready);

protected:
    struct Step
    {
        std::string           request;
        std::string           reply;
        PeerReply             how;
        std::function<bool()> ready;
    };

    // Binds a socket of `type` to address:port (0: any port).
    LoopbackPeer(int type, std::string address, uint16_t port);
    virtual ~LoopbackPeer();

    void Start();
    // Derived destructors call this before their members go.
    void Stop();
    virtual void Serve() = 0;

    // Polls `fds` and the stop event for one slice; false once stopping.
    bool Poll(std::vector<pollfd>& fds);
    // The next step once `unmatched` holds its request (the matched text is
    // dropped). Caller holds `mutex`.
    std::optional<Step> NextStep(std::string& unmatched);
    // True when the next step waits on its `ready`.
    bool                NextStepHeld() const;
    // Sends the reply through `transmit`; false when it ends the connection.
    static bool SendReply(const Step& step, const std::function<void(const char*, size_t)>& transmit);
    bool        WaitUntil(const std::function<bool()>& done, int timeout_ms);

    int                         fd = -1;
    std::string                 address;
    uint16_t                    port = 0;
    mutable std::mutex          mutex;
    std::condition_variable     changed;

private:
    std::string       held_elsewhere;
    int               wake_fd = -1;
    std::deque<Step>  steps;
    std::thread       worker;
};

// A UDP device: records each datagram with its sender and answers the sender
// from the script.
class UdpPeer : public LoopbackPeer
{
public:
    struct Datagram
    {
        net_endpoint from;
        std::string  bytes;
    };

    explicit UdpPeer(uint16_t port = 0, std::string address = LoopbackAddress());
    ~UdpPeer() override;

    std::vector<Datagram> Received() const;
    bool                  WaitForDatagrams(size_t count, int timeout_ms = BACKSTOP_MS);
    // An unsolicited datagram, from the peer's own address and port.
    bool                  SendTo(const std::string& to_address, uint16_t to_port, const std::string& bytes);

private:
    void Serve() override;

    std::vector<Datagram> datagrams;
};

// A TCP device: accepts every connection, records each stream with its
// source, and answers each connection from the script.
class TcpPeer : public LoopbackPeer
{
public:
    struct Stream
    {
        net_endpoint from;
        std::string  bytes;
        bool         closed = false;    // the other side closed, or the peer did (CloseMidFrame)
    };

    explicit TcpPeer(uint16_t port = 0, std::string address = LoopbackAddress());
    ~TcpPeer() override;

    std::vector<Stream> Streams() const;
    bool                WaitForStreams(size_t count, int timeout_ms = BACKSTOP_MS);
    // Waits until the newest stream holds at least `count` bytes.
    bool                WaitForBytes(size_t count, int timeout_ms = BACKSTOP_MS);
    // Waits until the newest stream was closed.
    bool                WaitForClosed(int timeout_ms = BACKSTOP_MS);

private:
    struct Connection
    {
        int         fd;
        size_t      stream;
        std::string unmatched;
    };

    void Serve() override;
    void Accept(std::vector<Connection>& connections);
    // False when the connection ended.
    bool Receive(Connection& connection);
    bool Reply(Connection& connection);

    std::vector<Stream> streams;
};

// Whether every peer of a test is bound, and else why not.
struct PeerBinding
{
    bool        bound = true;
    bool        held_elsewhere = false;
    std::string why;

    static PeerBinding Of(std::initializer_list<const LoopbackPeer*> peers)
    {
        PeerBinding result;
        for(const LoopbackPeer* peer : peers)
        {
            if(peer->Bound())
            {
                continue;
            }
            result.bound = false;
            result.held_elsewhere = result.held_elsewhere || !peer->HeldElsewhere().empty();
            result.why += (peer->HeldElsewhere().empty() ? peer->Address() + ":" + std::to_string(peer->Port()) + " not bound"
                                                         : peer->HeldElsewhere())
                          + "; ";
        }
        return result;
    }
};

// A test whose peers need fixed ports skips when another process holds one,
// and fails when a peer is not bound for another reason.
#define ASSERT_BOUND(...)                                                                \
    switch(0)                                                                            \
    case 0:                                                                              \
    default:                                                                             \
        if(const PeerBinding binding_ = PeerBinding::Of({__VA_ARGS__}); binding_.held_elsewhere) \
            GTEST_SKIP() << binding_.why;                                                \
        else                                                                             \
            ASSERT_TRUE(binding_.bound) << binding_.why
