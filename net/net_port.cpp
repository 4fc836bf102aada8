#include "net_port.h"

#include "Clock.h"
#include "NetAddress.h"
#include "NetworkSocket.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
constexpr int LISTEN_BACKLOG = SOMAXCONN;

// Text up to the first carriage return, leading ones skipped.
std::string PortToken(const char* text)
{
    std::string port = text ? text : "";
    port.erase(0, port.find_first_not_of('\r'));
    std::string::size_type cr = port.find('\r');
    if(cr != std::string::npos)
    {
        port.erase(cr);
    }
    return port;
}

// Decimal port number; text that is not a number reads as 0 (any port), a
// value outside 0..65535 is refused rather than cut to 16 bits.
std::optional<uint16_t> DecimalPort(const std::string& text)
{
    char*     end   = nullptr;
    errno           = 0;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if(errno == ERANGE || value < 0 || value > 65535)
    {
        return std::nullopt;
    }
    return static_cast<uint16_t>(value);
}

bool SetFlag(int fd, int level, int option)
{
    int on = 1;
    return setsockopt(fd, level, option, &on, sizeof(on)) == 0;
}

bool SetNonBlocking(int fd, bool on)
{
    int flags = fcntl(fd, F_GETFL);
    if(flags < 0)
    {
        return false;
    }
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(fd, F_SETFL, flags) == 0;
}

// IPv4 socket of `type` with `option` switched on before it is bound to
// 0.0.0.0 and `port`; -1 when any step fails.
int BoundIpv4Socket(int type, int option, uint16_t port)
{
    int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if(fd < 0)
    {
        return -1;
    }
    sockaddr_in local{};
    local.sin_family      = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port        = htons(port);
    if(!SetFlag(fd, SOL_SOCKET, option) || bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

// A port number up to 65535 (0 binds any port), or a short service name.
bool ServiceText(const char* service)
{
    constexpr std::size_t MAX_SERVICE_CHARS = 32;
    std::size_t           length            = strnlen(service, MAX_SERVICE_CHARS + 1);
    if(length == 0 || length > MAX_SERVICE_CHARS)
    {
        return false;
    }
    bool digits = true;
    for(std::size_t i = 0; i < length; i++)
    {
        char c = service[i];
        digits = digits && c >= '0' && c <= '9';
        if(!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'))
        {
            return false;
        }
    }
    return !digits || std::strtol(service, nullptr, 10) <= 65535;
}

addrinfo* Resolve(const char* host, const char* service, int family, int type)
{
    // The resolver sees only host and service texts that passed the check.
    if(host == nullptr || service == nullptr || !ValidHostText(host) || !ServiceText(service))
    {
        return nullptr;
    }
    addrinfo hints{};
    hints.ai_family   = family;
    hints.ai_socktype = type;
    addrinfo* result  = nullptr;
    if(getaddrinfo(host, service, &hints, &result) != 0)
    {
        return nullptr;
    }
    return result;
}

// Waits until a non-blocking connect has finished, at most timeout_ms.
bool ConnectFinished(int fd, unsigned int timeout_ms)
{
    using steady                = std::chrono::steady_clock;
    steady::time_point deadline = steady::now() + std::chrono::milliseconds(timeout_ms);
    while(true)
    {
        long long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
        pollfd    pfd{fd, POLLOUT, 0};
        int       ready = poll(&pfd, 1, static_cast<int>(std::clamp<long long>(left, 0, INT_MAX)));
        if(ready < 0 && errno == EINTR)
        {
            continue;
        }
        if(ready <= 0)
        {
            return false;
        }
        int       error  = 0;
        socklen_t length = sizeof(error);
        return (pfd.revents & POLLOUT) && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
}

// One attempt at one resolved address; the connected socket or -1.
int ConnectOne(const addrinfo* address, unsigned int timeout_ms, bool& socket_failed)
{
    int fd = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
    if(fd < 0)
    {
        socket_failed = true;
        return -1;
    }
    SetNonBlocking(fd, true);
    int started     = connect(fd, address->ai_addr, address->ai_addrlen);
    int start_error = errno;
    SetFlag(fd, IPPROTO_TCP, TCP_NODELAY);
    bool ok = started == 0 || (start_error == EINPROGRESS && ConnectFinished(fd, timeout_ms));
    if(!ok || !SetNonBlocking(fd, false))
    {
        close(fd);
        return -1;
    }
    return fd;
}

bool ValidBuffer(const void* buffer, int length)
{
    return buffer != nullptr && length >= 0;
}

std::optional<net_endpoint> EndpointOf(const sockaddr_storage& address)
{
    char         text[INET6_ADDRSTRLEN] = {};
    net_endpoint endpoint;
    if(address.ss_family == AF_INET)
    {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
        endpoint.port = ntohs(v4->sin_port);
    }
    else if(address.ss_family == AF_INET6)
    {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
        endpoint.port = ntohs(v6->sin6_port);
    }
    else
    {
        return std::nullopt;
    }
    endpoint.address = text;
    return endpoint;
}

int ReceiveDatagram(int fd, char* buffer, int length, sockaddr_storage* from)
{
    socklen_t from_length = sizeof(sockaddr_storage);
    ssize_t   n;
    do
    {
        n = recvfrom(fd, buffer, static_cast<size_t>(length), 0, reinterpret_cast<sockaddr*>(from),
                     from ? &from_length : nullptr);
    } while(n < 0 && errno == EINTR);
    return static_cast<int>(n);
}

// Waits until fd is readable or the deadline on the clock helper passes.
bool ReadableBefore(int fd, Clock::time_point deadline)
{
    while(Clock::Now() < deadline)
    {
        int ready = NetPollReadableSlice(fd, deadline, INT_MAX);
        if(ready > 0 || (ready < 0 && errno != EINTR))
        {
            return true;    // on an error the receive that follows reports it
        }
    }
    return false;
}
}

net_port::net_port() = default;

net_port::net_port(const char* host, const char* service)
{
    udp_client(host, service);
}

net_port::~net_port()
{
    release_resolved();
    for(const std::unique_ptr<net_socket>& client : clients)
    {
        if(*client >= 0)
        {
            close(*client);
        }
    }
}

void net_port::close_socket()
{
    // shutdown() wakes a call blocked on the socket; the last call closes it.
    sock.Close(true);
}

void net_port::release_resolved()
{
    if(resolved != nullptr)
    {
        freeaddrinfo(resolved);
        resolved = nullptr;
    }
}

bool net_port::udp_client(const char* host, const char* service)
{
    return udp_setup(host, service, nullptr, false);
}

bool net_port::udp_client_local_port(const char* host, const char* service, const char* local_port)
{
    return udp_setup(host, service, local_port ? local_port : "", false);
}

bool net_port::udp_connect(const char* host, const char* service)
{
    return udp_setup(host, service, nullptr, true);
}

bool net_port::udp_setup(const char* host, const char* service, const char* local_port, bool connect_to_peer)
{
    close_socket();
    std::optional<uint16_t> port = local_port ? DecimalPort(local_port) : std::optional<uint16_t>(0);
    if(!port)
    {
        return false;
    }

    int                        fd   = BoundIpv4Socket(SOCK_DGRAM, SO_BROADCAST, *port);
    std::optional<sockaddr_in> peer = fd < 0 ? std::nullopt : udp_resolve(host, service);
    if(!peer)
    {
        if(fd >= 0)
        {
            close(fd);
        }
        return false;
    }
    destination = *peer;
    if(connect_to_peer && connect(fd, reinterpret_cast<const sockaddr*>(&destination), sizeof(destination)) != 0)
    {
        close(fd);
        return false;
    }
    sock.Reset(fd);
    return true;
}

int net_port::udp_listen(char* buffer, int length)
{
    SharedDescriptor::Use fd = sock.Acquire();
    if(!fd || !ValidBuffer(buffer, length))
    {
        return -1;
    }
    return ReceiveDatagram(fd.fd(), buffer, length, nullptr);
}

int net_port::udp_listen_from(char* buffer, int length, net_endpoint& sender)
{
    SharedDescriptor::Use fd = sock.Acquire();
    if(!fd || !ValidBuffer(buffer, length))
    {
        return -1;
    }
    sockaddr_storage from{};
    int              n = ReceiveDatagram(fd.fd(), buffer, length, &from);
    if(n >= 0)
    {
        sender = EndpointOf(from).value_or(net_endpoint{});
    }
    return n;
}

int net_port::udp_write(const char* buffer, int length)
{
    SharedDescriptor::Use fd = sock.Acquire();
    if(!fd || !ValidBuffer(buffer, length))
    {
        return -1;
    }
    return static_cast<int>(sendto(fd.fd(), buffer, static_cast<size_t>(length), MSG_NOSIGNAL,
                                   reinterpret_cast<const sockaddr*>(&destination), sizeof(destination)));
}

int net_port::udp_write_to(const char* host, const char* service, const char* buffer, int length)
{
    if(sock.Peek() == NET_INVALID_SOCKET || !ValidBuffer(buffer, length))
    {
        return -1;
    }
    std::optional<sockaddr_in> peer = udp_resolve(host, service);
    return peer ? udp_write_to(*peer, buffer, length) : -1;
}

std::optional<sockaddr_in> net_port::udp_resolve(const char* host, const char* service)
{
    addrinfo* peer = Resolve(host, service, AF_INET, SOCK_DGRAM);
    if(peer == nullptr)
    {
        return std::nullopt;
    }
    sockaddr_in address{};
    std::memcpy(&address, peer->ai_addr, std::min<size_t>(peer->ai_addrlen, sizeof(address)));
    freeaddrinfo(peer);
    return address;
}

int net_port::udp_write_to(const sockaddr_in& peer, const char* buffer, int length)
{
    SharedDescriptor::Use fd = sock.Acquire();
    if(!fd || !ValidBuffer(buffer, length))
    {
        return -1;
    }
    return static_cast<int>(sendto(fd.fd(), buffer, static_cast<size_t>(length), MSG_NOSIGNAL,
                                   reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)));
}

std::string net_port::resolve_ipv4(const char* host)
{
    std::optional<sockaddr_in> address = udp_resolve(host, "0");
    if(!address)
    {
        return "";
    }
    sockaddr_storage storage{};
    std::memcpy(&storage, &*address, sizeof(*address));
    std::optional<net_endpoint> endpoint = EndpointOf(storage);
    return endpoint ? endpoint->address : "";
}

bool net_port::tcp_client(const char* host, const char* port)
{
    connected = false;
    release_resolved();
    std::string service = PortToken(port);
    if(service.empty())
    {
        return false;
    }
    resolved = Resolve(host, service.c_str(), AF_UNSPEC, SOCK_STREAM);
    return resolved != nullptr;
}

bool net_port::tcp_client_connect(unsigned int timeout_ms)
{
    return tcp_client_connect_each([timeout_ms] { return static_cast<long long>(timeout_ms); });
}

bool net_port::tcp_client_connect_until(std::chrono::steady_clock::time_point deadline)
{
    return tcp_client_connect_each([deadline] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    });
}

bool net_port::tcp_client_connect_each(const std::function<long long()>& allowance_ms)
{
    connected = false;
    close_socket();
    for(const addrinfo* address = resolved; address != nullptr; address = address->ai_next)
    {
        const long long allowed = allowance_ms();
        if(allowed <= 0)
        {
            break;
        }
        bool socket_failed = false;
        int  fd = ConnectOne(address, static_cast<unsigned int>(std::min<long long>(allowed, UINT_MAX)), socket_failed);
        if(socket_failed)
        {
            return false;    // no socket for this family: the others are not tried
        }
        if(fd >= 0)
        {
            sock.Reset(fd);
            connected = true;
            break;
        }
    }
    return connected;
}

int net_port::tcp_client_write(const char* buffer, int length)
{
    SharedDescriptor::Use fd = sock.Acquire();
    if(!fd || !ValidBuffer(buffer, length))
    {
        return -1;
    }
    ssize_t n;
    do
    {
        n = send(fd.fd(), buffer, static_cast<size_t>(length), MSG_NOSIGNAL);
    } while(n < 0 && errno == EINTR);
    return static_cast<int>(n);
}

int net_port::tcp_listen(char* buffer, int length)
{
    SharedDescriptor::Use fd = sock.Acquire();
    if(!fd || !ValidBuffer(buffer, length))
    {
        return -1;
    }
    ssize_t n;
    do
    {
        n = recv(fd.fd(), buffer, static_cast<size_t>(length), 0);
    } while(n < 0 && errno == EINTR);
    return static_cast<int>(n);
}

net_read_result net_port::tcp_read_exact(char* buffer, int length, unsigned int timeout_ms)
{
    net_read_result       result;
    SharedDescriptor::Use fd = sock.Acquire();
    if(!fd || !ValidBuffer(buffer, length))
    {
        return result;
    }
    Clock::time_point deadline = Clock::Now() + std::chrono::milliseconds(timeout_ms);
    while(result.count < length)
    {
        // Bytes already waiting are taken before the deadline is looked at.
        ssize_t n = recv(fd.fd(), buffer + result.count, static_cast<size_t>(length - result.count), MSG_DONTWAIT);
        if(n > 0)
        {
            result.count += static_cast<int>(n);
            continue;
        }
        if(n == 0)
        {
            result.status = net_read_status::closed;
            return result;
        }
        if(errno == EINTR)
        {
            continue;
        }
        if(errno != EAGAIN && errno != EWOULDBLOCK)
        {
            result.status = net_read_status::failed;
            return result;
        }
        if(!ReadableBefore(fd.fd(), deadline))
        {
            result.status = net_read_status::timed_out;
            return result;
        }
    }
    result.status = net_read_status::complete;
    return result;
}

int net_port::tcp_close()
{
    connected = false;
    // close() alone does not wake a thread blocked in recv on this socket.
    return sock.Close(true);
}

bool net_port::tcp_server(const char* port)
{
    close_socket();
    std::optional<uint16_t> number = DecimalPort(PortToken(port));
    if(!number)
    {
        return false;
    }
    int fd = BoundIpv4Socket(SOCK_STREAM, SO_REUSEADDR, *number);
    if(fd < 0)
    {
        return false;
    }
    // Listening from the start: a peer told the port may call before the first accept.
    if(listen(fd, LISTEN_BACKLOG) != 0)
    {
        close(fd);
        return false;
    }
    SetFlag(fd, IPPROTO_TCP, TCP_NODELAY);
    sock.Reset(fd);
    return true;
}

net_socket* net_port::tcp_server_listen()
{
    SharedDescriptor::Use fd = sock.Acquire();
    listen(fd.fd(), LISTEN_BACKLOG);
    int client;
    do
    {
        client = accept4(fd.fd(), nullptr, nullptr, SOCK_CLOEXEC);
    } while(client < 0 && errno == EINTR);
    if(client >= 0)
    {
        SetNonBlocking(client, false);
        SetFlag(client, IPPROTO_TCP, TCP_NODELAY);
    }
    clients.push_back(std::make_unique<net_socket>(client < 0 ? NET_INVALID_SOCKET : client));
    return clients.back().get();
}

std::optional<net_endpoint> net_port::peer_endpoint(net_socket client)
{
    sockaddr_storage address{};
    socklen_t        length = sizeof(address);
    if(client == NET_INVALID_SOCKET || getpeername(client, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        return std::nullopt;
    }
    return EndpointOf(address);
}

int net_port::client_write(net_socket client, const char* buffer, int length)
{
    if(client == NET_INVALID_SOCKET || !ValidBuffer(buffer, length))
    {
        return -1;
    }
    ssize_t n;
    do
    {
        n = send(client, buffer, static_cast<size_t>(length), MSG_NOSIGNAL);
    } while(n < 0 && errno == EINTR);
    return static_cast<int>(n);
}

void net_port::close_client(net_socket* entry)
{
    if(entry != nullptr && *entry != NET_INVALID_SOCKET)
    {
        close(*entry);
        *entry = NET_INVALID_SOCKET;
    }
}

int net_port::set_receive_timeout(int seconds, int microseconds)
{
    // Whole milliseconds, as the time-out has always been counted.
    return set_socket_timeout(SO_RCVTIMEO, static_cast<long long>(seconds) * 1000 + microseconds / 1000);
}

int net_port::set_send_timeout(long long ms)
{
    return set_socket_timeout(SO_SNDTIMEO, ms);
}

int net_port::set_socket_timeout(int option, long long ms)
{
    if(ms < 0)
    {
        errno = EINVAL;
        return -1;
    }
    timeval timeout{};
    timeout.tv_sec  = static_cast<time_t>(ms / 1000);
    timeout.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
    SharedDescriptor::Use fd = sock.Acquire();
    return setsockopt(fd.fd(), SOL_SOCKET, option, &timeout, sizeof(timeout));
}

net_socket net_port::get_socket() const
{
    return sock.Peek();
}

std::optional<net_endpoint> net_port::local_endpoint() const
{
    SharedDescriptor::Use fd = sock.Acquire();
    sockaddr_storage      address{};
    socklen_t             length = sizeof(address);
    if(!fd || getsockname(fd.fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        return std::nullopt;
    }
    return EndpointOf(address);
}

net_socket net_port::release_socket()
{
    connected = false;
    return sock.Take();
}
