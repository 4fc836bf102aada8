#pragma once

#include "SharedDescriptor.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <netinet/in.h>

struct addrinfo;

using net_socket = int;
constexpr net_socket NET_INVALID_SOCKET = -1;

// An address and port in text and host order, as the kernel reports them.
struct net_endpoint
{
    std::string address;
    uint16_t    port = 0;
};

enum class net_read_status
{
    complete,     // every byte asked for arrived
    timed_out,    // the deadline passed first
    closed,       // the peer closed the stream first
    failed,       // no socket, a bad buffer, or a socket error
};

struct net_read_result
{
    net_read_status status = net_read_status::failed;
    int             count  = 0;    // bytes stored, also when the read fell short
};

// One socket for the program's network transports: datagrams to a fixed peer
// (broadcast allowed) or on a socket connected to it, a TCP client with a
// connect time-out, or a small TCP server that accepts connections. The
// destructor closes the socket and every accepted one. Set-up returns false
// on failure, transfers return -1; nothing is logged here.
//
// Reads block until data arrives, the peer closes, or the receive time-out set
// with set_receive_timeout passes; tcp_close() from another thread wakes a
// blocked read or accept, and the descriptor is closed only once no call is
// using it any more. With a receive time-out set, tcp_server_listen() waits at
// most that long for a peer.
class net_port
{
public:
    net_port();
    net_port(const char* host, const char* service);
    ~net_port();

    net_port(const net_port&)            = delete;
    net_port& operator=(const net_port&) = delete;

    bool udp_client(const char* host, const char* service);
    // As udp_client, bound to local_port (text that is not a number: any port).
    bool udp_client_local_port(const char* host, const char* service, const char* local_port);
    // An IPv4 datagram socket connected to its destination: only that peer's
    // datagrams arrive, and udp_write sends there without an address.
    bool udp_connect(const char* host, const char* service);
    int  udp_listen(char* buffer, int length);
    // As udp_listen, and the sender of the datagram when one arrived.
    int  udp_listen_from(char* buffer, int length, net_endpoint& sender);
    int  udp_write(const char* buffer, int length);
    int  udp_write_to(const char* host, const char* service, const char* buffer, int length);
    // Resolves host and service as IPv4 UDP once, for many udp_write_to calls.
    static std::optional<sockaddr_in> udp_resolve(const char* host, const char* service);
    int  udp_write_to(const sockaddr_in& peer, const char* buffer, int length);
    // The dotted IPv4 address host resolves to first; empty when it does not.
    static std::string resolve_ipv4(const char* host);

    // Port text ends at its first carriage return ("6742\r\n" is port 6742).
    bool tcp_client(const char* host, const char* port);
    // Tries the resolved addresses in turn: each for timeout_ms, or (until)
    // each for what is left before the deadline, none once it has passed.
    bool tcp_client_connect(unsigned int timeout_ms);
    bool tcp_client_connect_until(std::chrono::steady_clock::time_point deadline);
    int  tcp_client_write(const char* buffer, int length);
    int  tcp_listen(char* buffer, int length);
    // Reads exactly `length` bytes over as many receives as it takes, all
    // within one deadline on the clock helper; a short read says why it ended.
    net_read_result tcp_read_exact(char* buffer, int length, unsigned int timeout_ms);
    int  tcp_close();

    bool        tcp_server(const char* port);
    // Accepts one connection; the entry stays owned by this object and holds
    // NET_INVALID_SOCKET when accept failed.
    net_socket* tcp_server_listen();
    // The remote end of an accepted connection; nothing for an invalid one.
    static std::optional<net_endpoint> peer_endpoint(net_socket client);
    // Sends on an accepted connection; -1 on failure.
    static int  client_write(net_socket client, const char* buffer, int length);
    // Closes one accepted connection; its entry then holds NET_INVALID_SOCKET.
    void        close_client(net_socket* entry);

    int set_receive_timeout(int seconds, int microseconds);
    // A send that cannot go on for this long fails with EAGAIN; 0 waits for ever.
    int set_send_timeout(long long ms);

    // The socket in use (NET_INVALID_SOCKET when none), for socket options.
    net_socket get_socket() const;
    // The local address and port of the socket; on a connected socket the
    // address the kernel picked toward the peer. Nothing when none is open.
    std::optional<net_endpoint> local_endpoint() const;
    // Hands the connected socket to the caller, who closes it; the port is
    // left closed. NET_INVALID_SOCKET when none is open or a call still uses it.
    net_socket release_socket();

    std::atomic<bool>                        connected = false;
    std::vector<std::unique_ptr<net_socket>> clients;

private:
    bool udp_setup(const char* host, const char* service, const char* local_port, bool connect_to_peer);
    void close_socket();
    void release_resolved();
    bool tcp_client_connect_each(const std::function<long long()>& allowance_ms);
    int  set_socket_timeout(int option, long long ms);

    SharedDescriptor sock;
    sockaddr_in      destination{};
    addrinfo*        resolved = nullptr;
};
