#pragma once

#include "Backstop.h"
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "NetworkProtocol.h"

// A scripted protocol peer for tests and benchmarks: a plain TCP socket to a
// loopback port that writes packets as given and reads them back whole.
// Every read waits at most the given time.
class LoopbackPacketClient
{
public:
    struct Packet
    {
        uint32_t                   device    = 0;
        uint32_t                   packet_id = 0;
        std::vector<unsigned char> payload;
    };

    // `host` is a 127.x.y.z address; anything else dials 127.0.0.1. A
    // `source_port` other than 0 is bound first (with address reuse), on
    // 127.0.0.1.
    explicit LoopbackPacketClient(uint16_t port, const std::string& host = "127.0.0.1", uint16_t source_port = 0);
    ~LoopbackPacketClient();
    LoopbackPacketClient(const LoopbackPacketClient&)            = delete;
    LoopbackPacketClient& operator=(const LoopbackPacketClient&) = delete;

    bool Connected() const { return fd >= 0; }
    void Send(uint32_t device, NetPacketId id, const std::vector<unsigned char>& payload = {});
    void SendRaw(const std::vector<unsigned char>& bytes);
    // The next packet, or nothing after the wait or at the end of the stream.
    std::optional<Packet> Read(int timeout_ms = BACKSTOP_MS);
    // Skips packets until one with this id arrives.
    std::optional<Packet> ReadUntil(NetPacketId id, int timeout_ms = BACKSTOP_MS);
    // Skips packets until the status packet that answers `id`.
    std::optional<Packet> ReadStatusFor(NetPacketId id, int timeout_ms = BACKSTOP_MS);
    // Everything that arrives within the quiet time.
    std::vector<Packet> Drain(int quiet_ms = 100);
    // True when the server closed the connection within the wait.
    bool WaitClosed(int timeout_ms = BACKSTOP_MS);
    // Negotiates version 6 (or the given one), names itself and sets flags.
    void Handshake(uint32_t version = 6, uint32_t flags = NetClientFlags::Default);
    void Close();
    // Closes with a reset (SO_LINGER 0): the port is free at once.
    void Reset();
    // Ends the stream towards the server; what it sends still arrives.
    void EndSending();
    // After EndSending: true once the server's end has taken the end of the
    // stream (this end is in FIN-WAIT-2), within the wait.
    bool EndTaken(int timeout_ms = BACKSTOP_MS);
    // The port this end connected from; 0 when not connected.
    uint16_t LocalPort() const;

private:
    bool ReadExact(unsigned char* out, std::size_t n, int timeout_ms);

    int fd = -1;
};

// A loopback port kept for the connections a test makes from it, one after
// another: while it is bound here (with address reuse), no other socket's
// connect takes it. 0 when none could be had.
class ReservedLoopbackPort
{
public:
    ReservedLoopbackPort();
    ~ReservedLoopbackPort();
    ReservedLoopbackPort(const ReservedLoopbackPort&)            = delete;
    ReservedLoopbackPort& operator=(const ReservedLoopbackPort&) = delete;

    uint16_t Port() const { return port; }

private:
    int      fd   = -1;
    uint16_t port = 0;
};

// Status word of a packet 10 payload.
inline uint32_t StatusOf(const LoopbackPacketClient::Packet& p)
{
    return p.payload.size() >= 8 ? NetReadU32(p.payload.data() + 4) : 0xFFFFFFFF;
}

