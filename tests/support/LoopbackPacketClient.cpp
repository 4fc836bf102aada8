/*
 * Plays one end of a TCP connection on loopback: packets are built and sent whole, and the reply
 * stream is cut back into packets by the size field in each header. A negative `fd` is the one
 * sign of no connection; the constructor leaves it so after a failed step, and later sends then do
 * nothing while reads come back empty. The reads build on each other: ReadExact fills a buffer,
 * Read makes a packet of it, ReadUntil and ReadStatusFor drop packets until one fits. A dropped
 * packet is gone, so replies must be asked for in the order they arrive.
 */
#include "LoopbackPacketClient.h"

#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Binds `fd` to 127.0.0.1:`port` with address reuse on; false when it fails.
bool BindLoopbackReusing(int fd, uint16_t port)
{
    sockaddr_in source{};
    source.sin_family      = AF_INET;
    source.sin_port        = htons(port);
    source.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int on                 = 1;
    // The option has to be on before bind, since that is when the kernel checks the port for a
    // clash.
    return setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) == 0
        && bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof(source)) == 0;
}

// Gives the port in host byte order; a negative `fd` is accepted and yields 0, so callers need no
// check of their own.
uint16_t LocalPortOf(int fd)
{
    sockaddr_in local{};
    socklen_t   length = sizeof(local);
    if(fd < 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
    {
        return 0;
    }
    return ntohs(local.sin_port);
}
}

// Port 0 lets the kernel choose and LocalPortOf reads the choice back; after a failure it is
// handed -1 and the port stays 0. The socket neither listens nor connects, so a client that also
// sets address reuse can bind the same port beside it.
ReservedLoopbackPort::ReservedLoopbackPort() : fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    if(fd >= 0 && !BindLoopbackReusing(fd, 0))
    {
        close(fd);
        fd = -1;
    }
    port = LocalPortOf(fd);
}

ReservedLoopbackPort::~ReservedLoopbackPort()
{
    if(fd >= 0)
    {
        close(fd);
    }
}

LoopbackPacketClient::LoopbackPacketClient(uint16_t port, const std::string& host, uint16_t source_port)
{
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family      = AF_INET;
    address.sin_port        = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Only loopback addresses are ever dialled.
    in_addr given{};
    if(inet_pton(AF_INET, host.c_str(), &given) == 1 && (ntohl(given.s_addr) >> 24) == 127)
    {
        address.sin_addr = given;
    }
    // Has to come before connect, which would otherwise give the socket an ephemeral port.
    if(fd >= 0 && source_port != 0 && !BindLoopbackReusing(fd, source_port))
    {
        close(fd);
        fd = -1;
    }
    if(fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        close(fd);
        fd = -1;
    }
    if(fd >= 0)
    {
        // Without this, Nagle's algorithm could hold a small packet back until earlier data is
        // acknowledged.
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    }
}

LoopbackPacketClient::~LoopbackPacketClient()
{
    Close();
}

void LoopbackPacketClient::Close()
{
    if(fd >= 0)
    {
        close(fd);
        // Makes a second Close, or the destructor after it, a no-op; the number may by then belong
        // to another descriptor.
        fd = -1;
    }
}

void LoopbackPacketClient::Reset()
{
    if(fd >= 0)
    {
        // Linger on with zero seconds: close drops unsent data and sends RST instead of FIN, so no
        // TIME-WAIT state is left behind.
        linger at_once{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &at_once, sizeof(at_once));
    }
    Close();
}

uint16_t LoopbackPacketClient::LocalPort() const
{
    return LocalPortOf(fd);
}

void LoopbackPacketClient::EndSending()
{
    if(fd >= 0)
    {
        shutdown(fd, SHUT_WR);
    }
}

bool LoopbackPacketClient::EndTaken(int timeout_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while(fd >= 0)
    {
        tcp_info  info{};
        socklen_t length = sizeof(info);
        if(getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
        {
            return false;
        }
        // FIN-WAIT-2: the other end acknowledged the end of our stream.
        if(info.tcpi_state == TCP_FIN_WAIT2)
        {
            return true;
        }
        // Tested after the state, so even a wait of 0 looks once.
        if(std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        // With no descriptors to watch, this is a sleep of 1 ms between looks.
        poll(nullptr, 0, 1);
    }
    return false;
}

void LoopbackPacketClient::SendRaw(const std::vector<unsigned char>& bytes)
{
    std::size_t done = 0;
    while(fd >= 0 && done < bytes.size())
    {
        // One call may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a write to
        // a closed connection fail with an error, where SIGPIPE would by default end the process.
        ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if(n <= 0)
        {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

void LoopbackPacketClient::Send(uint32_t device, NetPacketId id, const std::vector<unsigned char>& payload)
{
    SendRaw(NetPacketBytes(device, id, payload));
}

// One deadline covers all the pieces, so a sender that trickles bytes cannot stretch the wait.
// False stands for timeout, error and end of stream alike; bytes already taken are not put back,
// so the stream may then stand in the middle of a packet.
bool LoopbackPacketClient::ReadExact(unsigned char* out, std::size_t n, int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    std::size_t got = 0;
    while(got < n)
    {
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if(left <= 0)
        {
            return false;
        }
        pollfd waiter{fd, POLLIN, 0};
        if(poll(&waiter, 1, left) <= 0)
        {
            return false;
        }
        ssize_t r = recv(fd, out + got, n - got, 0);
        if(r <= 0)
        {
            return false;
        }
        got += static_cast<std::size_t>(r);
    }
    return true;
}

std::optional<LoopbackPacketClient::Packet> LoopbackPacketClient::Read(int timeout_ms)
{
    unsigned char header[NET_HEADER_SIZE];
    if(fd < 0 || !ReadExact(header, sizeof(header), timeout_ms))
    {
        return std::nullopt;
    }
    Packet p;
    p.device    = NetReadU32(header + 4);
    p.packet_id = NetReadU32(header + 8);
    uint32_t size = NetReadU32(header + 12);
    // Checked before the resize, so that a wrong size field cannot ask for a huge buffer.
    if(size > NET_MAX_PAYLOAD_SIZE)
    {
        return std::nullopt;
    }
    p.payload.resize(size);
    if(size != 0 && !ReadExact(p.payload.data(), size, timeout_ms))
    {
        return std::nullopt;
    }
    return p;
}

std::optional<LoopbackPacketClient::Packet> LoopbackPacketClient::ReadUntil(NetPacketId id, int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while(std::chrono::steady_clock::now() < deadline)
    {
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        std::optional<Packet> p = Read(left > 0 ? left : 1);
        if(!p)
        {
            return std::nullopt;
        }
        if(p->packet_id == Id(id))
        {
            return p;
        }
    }
    return std::nullopt;
}

// The quiet time starts again with each packet: with 100 ms, packets arriving after 80 and 160 ms
// are both kept, and the call returns at about 260 ms. The end of the stream ends it sooner.
std::vector<LoopbackPacketClient::Packet> LoopbackPacketClient::Drain(int quiet_ms)
{
    std::vector<Packet> out;
    while(std::optional<Packet> p = Read(quiet_ms))
    {
        out.push_back(std::move(*p));
    }
    return out;
}

bool LoopbackPacketClient::WaitClosed(int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    unsigned char sink[4096];
    while(fd >= 0 && std::chrono::steady_clock::now() < deadline)
    {
        pollfd waiter{fd, POLLIN, 0};
        if(poll(&waiter, 1, 50) > 0)
        {
            // Pending data is read and thrown away, because the close shows only after it. Both 0
            // (orderly end) and an error such as a reset count as closed.
            ssize_t r = recv(fd, sink, sizeof(sink), 0);
            if(r <= 0)
            {
                return true;
            }
        }
    }
    return false;
}

void LoopbackPacketClient::Handshake(uint32_t version, uint32_t flags)
{
    Send(0, NetPacketId::RequestProtocolVersion, NetPayloadWriter().U32(version).bytes);
    Send(0, NetPacketId::SetClientName, NetTextPayload("test"));
    if(version >= 6)
    {
        Send(0, NetPacketId::SetClientFlags, NetPayloadWriter().U32(flags).bytes);
    }
    // Waiting for the last expected answer leaves the earlier ones consumed, so a test starts with
    // its own replies. Below version 6 no flags are sent, so the version reply is the one to wait
    // for.
    if(version >= 6)
    {
        ReadStatusFor(NetPacketId::SetClientFlags);
    }
    else
    {
        ReadUntil(NetPacketId::RequestProtocolVersion);
    }
}

std::optional<LoopbackPacketClient::Packet> LoopbackPacketClient::ReadStatusFor(NetPacketId id, int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while(std::chrono::steady_clock::now() < deadline)
    {
        std::optional<Packet> p = ReadUntil(NetPacketId::CommandStatus, timeout_ms);
        if(!p)
        {
            return std::nullopt;
        }
        // The first payload word names the request being answered and the second holds the status,
        // so fewer than 8 bytes cannot be a full answer and are skipped.
        if(p->payload.size() >= 8 && NetReadU32(p->payload.data()) == Id(id))
        {
            return p;
        }
    }
    return std::nullopt;
}
