#include "SocketOwner.h"

#include "Clock.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

namespace
{
// Kernel TCP states (include/net/tcp_states.h).
constexpr uint8_t TCP_STATE_ESTABLISHED = 1;
constexpr uint8_t TCP_STATE_FIN_WAIT1   = 4;
constexpr uint8_t TCP_STATE_FIN_WAIT2   = 5;
constexpr uint8_t TCP_STATE_CLOSE_WAIT  = 8;
constexpr uint8_t TCP_STATE_LISTEN      = 10;

// States of a peer's socket that is still one end of its connection: open,
// or with its sending side shut (a half-close).
bool PeerStillConnected(uint8_t state)
{
    return state == TCP_STATE_ESTABLISHED || state == TCP_STATE_FIN_WAIT1 || state == TCP_STATE_FIN_WAIT2;
}

// One reply datagram of a dump holds at most a page or two of messages.
constexpr size_t   RECEIVE_BUFFER_BYTES  = 64 * 1024;
// Bound on reply datagrams per query, whatever the number of sockets.
constexpr unsigned MAX_REPLY_DATAGRAMS   = 4096;

struct Endpoint
{
    int                     family = AF_UNSPEC;
    std::array<uint8_t, 16> address{};     // AF_INET: the first four bytes
    uint16_t                port = 0;      // host order
};

Endpoint FromBytes(int family, const uint8_t* address, uint16_t port)
{
    static const uint8_t v4_mapped_prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    Endpoint             e;
    e.port = port;
    if(family == AF_INET6 && std::memcmp(address, v4_mapped_prefix, sizeof(v4_mapped_prefix)) == 0)
    {
        e.family = AF_INET;
        std::memcpy(e.address.data(), address + 12, 4);
        return e;
    }
    e.family = family;
    std::memcpy(e.address.data(), address, family == AF_INET ? 4 : 16);
    return e;
}

// Our end and the peer's as plain values; IPv4-mapped IPv6 addresses become IPv4.
std::optional<Endpoint> ToEndpoint(const sockaddr_storage& storage)
{
    if(storage.ss_family == AF_INET)
    {
        const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(&storage);
        return FromBytes(AF_INET, reinterpret_cast<const uint8_t*>(&in->sin_addr), ntohs(in->sin_port));
    }
    if(storage.ss_family == AF_INET6)
    {
        const sockaddr_in6* in6 = reinterpret_cast<const sockaddr_in6*>(&storage);
        return FromBytes(AF_INET6, in6->sin6_addr.s6_addr, ntohs(in6->sin6_port));
    }
    return std::nullopt;
}

// One end of a socket record of the kernel, mapped addresses as IPv4 too.
Endpoint RecordEnd(int family, const uint32_t address[4], uint16_t network_port)
{
    return FromBytes(family, reinterpret_cast<const uint8_t*>(address), ntohs(network_port));
}

bool SameEnd(const Endpoint& a, const Endpoint& b)
{
    return a.family == b.family && a.port == b.port
        && std::memcmp(a.address.data(), b.address.data(), a.family == AF_INET ? 4 : 16) == 0;
}

bool IsLoopback(const Endpoint& e)
{
    if(e.family == AF_INET)
    {
        return e.address[0] == 127;
    }
    static const std::array<uint8_t, 16> v6_loopback = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return e.family == AF_INET6 && e.address == v6_loopback;
}

size_t AddressBytes(int family)
{
    return family == AF_INET ? 4 : 16;
}

void PutAddress(uint32_t diag_address[4], const Endpoint& e)
{
    std::memcpy(diag_address, e.address.data(), AddressBytes(e.family));
}

// How surely a listener bound to this address receives a connection to the
// loopback: 2 bound to a loopback address, 1 the wildcard address, 0 not at all.
int LoopbackRank(int family, const uint32_t address[4])
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(address);
    if(family == AF_INET)
    {
        static const uint8_t v4_loopback[4] = {127, 0, 0, 1};
        if(std::memcmp(bytes, v4_loopback, 4) == 0)
        {
            return 2;
        }
        return address[0] == 0 ? 1 : 0;
    }
    static const uint8_t v6_any[16]       = {};
    static const uint8_t v6_loopback[16]  = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static const uint8_t v6_mapped_lo[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 127, 0, 0, 1};
    if(std::memcmp(bytes, v6_loopback, 16) == 0 || std::memcmp(bytes, v6_mapped_lo, 16) == 0)
    {
        return 2;
    }
    return std::memcmp(bytes, v6_any, 16) == 0 ? 1 : 0;
}

class NetlinkSocket
{
public:
    NetlinkSocket() : fd(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG)) {}
    ~NetlinkSocket()
    {
        if(fd >= 0)
        {
            close(fd);
        }
    }
    NetlinkSocket(const NetlinkSocket&)            = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;

    int fd;
};

// Sends one request and hands every socket record of the reply to `visit`.
// False when the kernel could not be asked or answered with an error (a
// lookup of one socket that does not exist ends that way too).
bool Query(inet_diag_req_v2 request, bool dump, const std::function<void(const inet_diag_msg&)>& visit)
{
    NetlinkSocket nl;
    if(nl.fd < 0)
    {
        return false;
    }

    struct
    {
        nlmsghdr         header;
        inet_diag_req_v2 body;
    } message{};
    constexpr uint32_t SEQUENCE = 1;
    message.header.nlmsg_len    = sizeof(message);
    message.header.nlmsg_type   = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags  = NLM_F_REQUEST | (dump ? NLM_F_DUMP : 0);
    message.header.nlmsg_seq    = SEQUENCE;
    message.body                = request;

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if(sendto(nl.fd, &message, sizeof(message), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&kernel), sizeof(kernel))
       != static_cast<ssize_t>(sizeof(message)))
    {
        return false;
    }

    std::vector<uint8_t> buffer(RECEIVE_BUFFER_BYTES);
    Clock::time_point    start = Clock::Now();
    for(unsigned datagram = 0; datagram < MAX_REPLY_DATAGRAMS; datagram++)
    {
        long long remaining = SocketOwner::QUERY_TIMEOUT_MS - Clock::ElapsedMs(start);
        pollfd    pfd{nl.fd, POLLIN, 0};
        if(remaining <= 0 || poll(&pfd, 1, static_cast<int>(remaining)) <= 0)
        {
            return false;
        }
        ssize_t received = recv(nl.fd, buffer.data(), buffer.size(), MSG_TRUNC);
        if(received < 0)
        {
            if(errno == EINTR)
            {
                continue;
            }
            return false;
        }
        if(static_cast<size_t>(received) > buffer.size())
        {
            return false;
        }

        int length = static_cast<int>(received);
        for(nlmsghdr* h = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(h, length); h = NLMSG_NEXT(h, length))
        {
            if(h->nlmsg_seq != SEQUENCE)
            {
                continue;
            }
            if(h->nlmsg_type == NLMSG_DONE)
            {
                return true;
            }
            if(h->nlmsg_type == NLMSG_ERROR)
            {
                if(h->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr)))
                {
                    return false;
                }
                return reinterpret_cast<const nlmsgerr*>(NLMSG_DATA(h))->error == 0;
            }
            if(h->nlmsg_type != SOCK_DIAG_BY_FAMILY || h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
            {
                continue;
            }
            visit(*reinterpret_cast<const inet_diag_msg*>(NLMSG_DATA(h)));
            if(!dump)
            {
                // A lookup of one socket answers with that record alone.
                return true;
            }
        }
    }
    return false;
}

inet_diag_req_v2 TcpRequest(int family, uint32_t states)
{
    inet_diag_req_v2 request{};
    request.sdiag_family   = static_cast<uint8_t>(family);
    request.sdiag_protocol = IPPROTO_TCP;
    request.idiag_states   = states;
    return request;
}
}

namespace SocketOwner
{
std::optional<uid_t> LoopbackListenerUid(uint16_t port)
{
    std::optional<uid_t> best;
    int                  best_rank = 0;
    bool                 asked     = false;

    for(int family : {AF_INET, AF_INET6})
    {
        inet_diag_req_v2 request = TcpRequest(family, 1u << TCP_STATE_LISTEN);
        request.id.idiag_sport   = htons(port);
        asked |= Query(request, true, [&](const inet_diag_msg& m) {
            if(m.idiag_state != TCP_STATE_LISTEN || ntohs(m.id.idiag_sport) != port)
            {
                return;
            }
            int rank = LoopbackRank(m.idiag_family, m.id.idiag_src);
            // Among equally specific listeners, the one we would not trust wins.
            if(rank > best_rank || (rank == best_rank && rank > 0 && best && IsTrustedUid(*best)
                                    && !IsTrustedUid(m.idiag_uid)))
            {
                best      = m.idiag_uid;
                best_rank = rank;
            }
        });
    }
    if(!asked)
    {
        return std::nullopt;
    }
    return best;
}

std::optional<uid_t> LoopbackPeerUid(const sockaddr_storage& local, const sockaddr_storage& peer)
{
    std::optional<Endpoint> ours   = ToEndpoint(local);
    std::optional<Endpoint> theirs = ToEndpoint(peer);
    if(!ours || !theirs || ours->family != theirs->family || !IsLoopback(*ours) || !IsLoopback(*theirs))
    {
        return std::nullopt;
    }

    // The peer's socket has the peer's end as its source and ours as its
    // destination.
    inet_diag_req_v2 request = TcpRequest(theirs->family, ~0u);
    request.id.idiag_sport   = htons(theirs->port);
    request.id.idiag_dport   = htons(ours->port);
    PutAddress(request.id.idiag_src, *theirs);
    PutAddress(request.id.idiag_dst, *ours);
    request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

    std::optional<uid_t> uid;
    Query(request, false, [&](const inet_diag_msg& m) {
        // Only the exact connection, still held open at its end, counts; one
        // that shut only its sending side still is. A socket its process has
        // closed (an orphan, a time-wait record) has no inode and is reported
        // as root's: its owner is not known. Over IPv4 the peer may be an
        // IPv6 socket that reached us by the mapped addresses
        // (::ffff:127.0.0.1): its record is of that family, with those.
        if(!PeerStillConnected(m.idiag_state) || m.idiag_inode == 0
           || !SameEnd(RecordEnd(m.idiag_family, m.id.idiag_src, m.id.idiag_sport), *theirs)
           || !SameEnd(RecordEnd(m.idiag_family, m.id.idiag_dst, m.id.idiag_dport), *ours))
        {
            return;
        }
        uid = m.idiag_uid;
    });
    return uid;
}

std::optional<uid_t> OwnerWhileConnected(int socket, std::optional<uid_t> owner)
{
    tcp_info  info{};
    socklen_t length = sizeof(info);
    if(!owner || getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 || length < sizeof(info.tcpi_state)
       || (info.tcpi_state != TCP_STATE_ESTABLISHED && info.tcpi_state != TCP_STATE_CLOSE_WAIT))
    {
        return std::nullopt;
    }
    return owner;
}

bool IsTrustedUid(uid_t uid)
{
    return uid == 0 || uid == geteuid();
}
}
