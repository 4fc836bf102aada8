/*
 * Runs scripted UDP and TCP devices on loopback, each with one worker thread that polls its
 * sockets, records what arrives and sends the replies the script holds. The base class binds the
 * socket and owns the thread, the wake event and the script; the derived classes supply Serve and
 * the records. `mutex` guards both script and records, and `changed` is signalled after a record
 * changes so that the waiting calls look again. Derived constructors start the worker last and
 * their destructors stop it first, because Serve is virtual and uses derived members.
 */
#include "LoopbackPeer.h"

#include "PortHolder.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Also sets how often a held step's `ready` is asked while no data arrives.
constexpr int    POLL_SLICE_MS  = 50;
constexpr int    PIECE_GAP_MS   = 2;    // lets each byte leave as its own segment
// Larger than the biggest UDP payload over IPv4 (65507 bytes), so no datagram is cut short.
constexpr size_t RECEIVE_BYTES  = 65536;
// Binding a fixed port that is taken: the tries, and how long one that
// another process holds is waited for.
constexpr int                       BIND_TRIES      = 1000;
// With 1000 tries this bounds the sleeping at about 10 seconds.
constexpr int                       BIND_TRY_GAP_MS = 10;
constexpr std::chrono::milliseconds ELSEWHERE_WAIT{2000};

// `address` must be dotted IPv4 text, as inet_pton resolves no names; `port` is in host byte
// order.
sockaddr_in Ipv4(const std::string& address, uint16_t port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port   = htons(port);
    inet_pton(AF_INET, address.c_str(), &result.sin_addr);
    return result;
}

net_endpoint EndpointOf(const sockaddr_in& address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
    return {text, ntohs(address.sin_port)};
}
}

// Only binds; the worker is not started here, since Serve is still pure virtual while the base is
// being built.
LoopbackPeer::LoopbackPeer(int type, std::string bind_address, uint16_t bind_port)
    : address(std::move(bind_address)), wake_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    fd              = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in own = Ipv4(address, bind_port);
    int         on  = 1;
    // Kept even when the bind fails, so that a message about an unbound peer can name the port it
    // wanted.
    port            = bind_port;
    // TCP only: two UDP sockets with it could share a port without an error.
    if(fd >= 0 && type == SOCK_STREAM)
    {
        // Lets a fixed port be bound again while old connections on it are still in TIME-WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    }
    // A fixed port may be held for a moment by a socket that the kernel gave
    // as an ephemeral port, here or in another test: wait for it, with a
    // backstop. One that another process keeps holding is not the test's to
    // wait out: the peer gives up and says who holds it.
    int bound = fd >= 0 ? bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof(own)) : -1;
    const auto started = std::chrono::steady_clock::now();
    const PortKind kind      = type == SOCK_DGRAM ? PortKind::Udp : PortKind::Tcp;
    bool           elsewhere = false;
    // Only a taken fixed port is worth another try; other errors end the loop at once. The
    // condition reads the errno of the latest bind, so nothing that may change errno can go
    // between that bind and this test.
    for(int tries = 0; fd >= 0 && bound != 0 && errno == EADDRINUSE && bind_port != 0 && tries < BIND_TRIES; tries++)
    {
        // The holder is looked up at the first clash and once more when its wait is over.
        if(tries == 0)
        {
            elsewhere = PortHeldElsewhere(kind, bind_port, address).has_value();
        }
        if(elsewhere && std::chrono::steady_clock::now() - started >= ELSEWHERE_WAIT)
        {
            // A holder that is still there is reported and ends the tries. If it has gone, the
            // clash has another cause, and the loop goes on under the general limit without this
            // check.
            std::optional<std::string> holder = PortHeldElsewhere(kind, bind_port, address);
            if(holder)
            {
                held_elsewhere = *holder;
                break;
            }
            elsewhere = false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(BIND_TRY_GAP_MS));
        bound = bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof(own));
    }
    // A negative `fd` is what Bound() reports, and it also keeps Start from launching a worker.
    if(fd >= 0 && bound != 0)
    {
        close(fd);
        fd = -1;
    }
    socklen_t length = sizeof(own);
    // For port 0 this is where the kernel's choice becomes known.
    if(fd >= 0 && getsockname(fd, reinterpret_cast<sockaddr*>(&own), &length) == 0)
    {
        port = ntohs(own.sin_port);
    }
}

LoopbackPeer::~LoopbackPeer()
{
    // The descriptors may be closed only after the worker has ended, as it polls both. When a
    // derived destructor has already stopped it, this call does nothing.
    Stop();
    if(fd >= 0)
    {
        close(fd);
    }
    if(wake_fd >= 0)
    {
        close(wake_fd);
    }
}

void LoopbackPeer::Start()
{
    if(fd >= 0)
    {
        worker = std::thread([this] { Serve(); });
    }
}

void LoopbackPeer::Stop()
{
    if(worker.joinable())
    {
        // Makes the eventfd readable, so a poll in progress returns at once instead of after its
        // slice. The count is never read back, so the event stays set for the next Poll too.
        uint64_t one = 1;
        (void)!write(wake_fd, &one, sizeof(one));
        worker.join();
    }
}

bool LoopbackPeer::Poll(std::vector<pollfd>& fds)
{
    // Added last and removed again below, so the caller's indexes into `fds` stay valid.
    fds.push_back({wake_fd, POLLIN, 0});
    int ready = poll(fds.data(), fds.size(), POLL_SLICE_MS);
    bool stopping = fds.back().revents != 0;
    fds.pop_back();
    // After a failed poll the revents fields cannot be relied on, so the callers see no events.
    if(ready <= 0)
    {
        for(pollfd& entry : fds)
        {
            entry.revents = 0;
        }
    }
    return !stopping;
}

// Adding a step does not wake the worker. Script it before its request arrives: a UDP datagram is
// matched only on arrival, and a TCP connection is normally tried again only when more bytes come.
void LoopbackPeer::Answer(const std::string& request, const std::string& reply, PeerReply how)
{
    std::lock_guard<std::mutex> lock(mutex);
    steps.push_back({request, reply, how, nullptr});
}

// `ready` runs on the worker thread with `mutex` held, so it must be quick and must not call
// methods of this peer that lock, such as Streams(); that would deadlock.
void LoopbackPeer::AnswerWhen(const std::string& request, const std::string& reply, std::function<bool()> ready)
{
    std::lock_guard<std::mutex> lock(mutex);
    steps.push_back({request, reply, PeerReply::Whole, std::move(ready)});
}

bool LoopbackPeer::NextStepHeld() const
{
    std::lock_guard<std::mutex> lock(mutex);
    // Tells only that the front step has a `ready`; it neither calls it nor checks that the
    // request has come.
    return !steps.empty() && steps.front().ready;
}

std::optional<LoopbackPeer::Step> LoopbackPeer::NextStep(std::string& unmatched)
{
    if(steps.empty())
    {
        return std::nullopt;
    }
    // The request may stand anywhere in the text, and what precedes it is dropped with it:
    // "xxPINGyy" with request "PING" matches at 2, erases 6 characters and leaves "yy". An empty
    // request matches at 0 and erases nothing. While `ready` says no, text and script stay
    // untouched for the next try.
    size_t at = unmatched.find(steps.front().request);
    if(at == std::string::npos || (steps.front().ready && !steps.front().ready()))
    {
        return std::nullopt;
    }
    unmatched.erase(0, at + steps.front().request.size());
    // Copied before the pop, which destroys the front element.
    Step step = steps.front();
    steps.pop_front();
    return step;
}

// Called without `mutex`, because byte pieces sleep between sends: a reply of 100 bytes takes at
// least 200 ms, and waiting tests must be able to look meanwhile.
bool LoopbackPeer::SendReply(const Step& step, const std::function<void(const char*, size_t)>& transmit)
{
    const std::string& reply = step.reply;
    switch(step.how)
    {
    case PeerReply::Whole:
        transmit(reply.data(), reply.size());
        return true;
    case PeerReply::BytePieces:
        for(size_t i = 0; i < reply.size(); i++)
        {
            transmit(reply.data() + i, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(PIECE_GAP_MS));
        }
        return true;
    case PeerReply::Stall:
    case PeerReply::CloseMidFrame:
        // The half rounds down, so of 5 bytes 2 go out. Both kinds send the same bytes; only the
        // return value tells the caller to close.
        transmit(reply.data(), reply.size() / 2);
        return step.how == PeerReply::Stall;
    }
    return true;
}

bool LoopbackPeer::WaitUntil(const std::function<bool()>& done, int timeout_ms)
{
    std::unique_lock<std::mutex> lock(mutex);
    // `done` runs with `mutex` held, first at once and then after each signal, so it may read the
    // records directly but must not call a locking method. The result is false if it still fails
    // at the timeout.
    return changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), done);
}

UdpPeer::UdpPeer(uint16_t bind_port, std::string bind_address) : LoopbackPeer(SOCK_DGRAM, std::move(bind_address), bind_port)
{
    Start();
}

UdpPeer::~UdpPeer()
{
    Stop();
}

void UdpPeer::Serve()
{
    std::vector<char> buffer(RECEIVE_BYTES);
    std::vector<pollfd> fds;
    while(true)
    {
        fds = {{fd, POLLIN, 0}};
        if(!Poll(fds))
        {
            return;
        }
        if(fds[0].revents == 0)
        {
            continue;
        }
        sockaddr_in from{};
        socklen_t   length = sizeof(from);
        // MSG_DONTWAIT because a socket reported as readable may have nothing to give after all,
        // for instance after a bad checksum; a blocking call would then keep the worker from
        // seeing the stop event.
        ssize_t     n      = recvfrom(fd, buffer.data(), buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &length);
        if(n < 0)
        {
            continue;
        }
        std::string         bytes(buffer.data(), static_cast<size_t>(n));
        std::optional<Step> step;
        {
            std::lock_guard<std::mutex> lock(mutex);
            datagrams.push_back({EndpointOf(from), bytes});
            // A copy for this datagram alone: a request cannot span two datagrams, and each
            // datagram takes at most one step. Text left after the match is not kept.
            std::string unmatched = bytes;
            step                  = NextStep(unmatched);
        }
        // Recorded and signalled before the reply goes out, so a test that has the answer also
        // finds the datagram in Received().
        changed.notify_all();
        if(step && step->how != PeerReply::Stall)
        {
            SendReply(*step, [&](const char* data, size_t size) {
                sendto(fd, data, size, 0, reinterpret_cast<sockaddr*>(&from), sizeof(from));
            });
        }
    }
}

std::vector<UdpPeer::Datagram> UdpPeer::Received() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return datagrams;
}

// `count` is the total since the peer was made, not the number of new ones.
bool UdpPeer::WaitForDatagrams(size_t count, int timeout_ms)
{
    return WaitUntil([&] { return datagrams.size() >= count; }, timeout_ms);
}

bool UdpPeer::SendTo(const std::string& to_address, uint16_t to_port, const std::string& bytes)
{
    sockaddr_in to = Ipv4(to_address, to_port);
    return sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) ==
           static_cast<ssize_t>(bytes.size());
}

TcpPeer::TcpPeer(uint16_t bind_port, std::string bind_address) : LoopbackPeer(SOCK_STREAM, std::move(bind_address), bind_port)
{
    // A socket that cannot listen is treated like one that was not bound, and Start then does
    // nothing.
    if(fd >= 0 && listen(fd, SOMAXCONN) != 0)
    {
        close(fd);
        fd = -1;
    }
    Start();
}

TcpPeer::~TcpPeer()
{
    Stop();
}

void TcpPeer::Serve()
{
    std::vector<Connection> connections;
    std::vector<pollfd>     fds;
    while(true)
    {
        // Built anew each round, since connections come and go; the listening socket is always at
        // index 0.
        fds = {{fd, POLLIN, 0}};
        for(const Connection& connection : connections)
        {
            fds.push_back({connection.fd, POLLIN, 0});
        }
        if(!Poll(fds))
        {
            break;
        }
        // fds[i + 1] belongs to connections[i]; ended ones go after the walk.
        std::vector<bool> ended(connections.size(), false);
        const bool held = NextStepHeld();
        for(size_t i = 0; i < connections.size(); i++)
        {
            // A connection with news is read, which also tries the script. A silent one is tried
            // only while the next step is held, as its request may have come long ago and just
            // `ready` has changed.
            ended[i] = fds[i + 1].revents != 0 ? !Receive(connections[i]) : held && !Reply(connections[i]);
        }
        // Walking backwards keeps the indexes still to be visited valid after an erase.
        for(size_t i = connections.size(); i-- > 0;)
        {
            if(ended[i])
            {
                close(connections[i].fd);
                connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        // Comes after the walk, because a connection added earlier would have no entry in `fds`.
        if(fds[0].revents != 0)
        {
            Accept(connections);
        }
    }
    for(const Connection& connection : connections)
    {
        close(connection.fd);
    }
}

void TcpPeer::Accept(std::vector<Connection>& connections)
{
    sockaddr_in from{};
    socklen_t   length = sizeof(from);
    int         client = accept4(fd, reinterpret_cast<sockaddr*>(&from), &length, SOCK_CLOEXEC);
    if(client < 0)
    {
        return;
    }
    int on = 1;
    // Together with the gap between sends, this lets byte pieces leave separately instead of being
    // gathered by Nagle's algorithm.
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    {
        std::lock_guard<std::mutex> lock(mutex);
        streams.push_back({EndpointOf(from), "", false});
        // Stream records are never removed, so this index stays valid after the connection itself
        // is gone.
        connections.push_back({client, streams.size() - 1, ""});
    }
    changed.notify_all();
    // Tried before any byte has come, so a step with an empty request can greet the client.
    if(!Reply(connections.back()))
    {
        close(client);
        connections.pop_back();
    }
}

bool TcpPeer::Receive(Connection& connection)
{
    char    buffer[4096];
    // Takes at most 4096 bytes; what is left makes the next poll return at once.
    ssize_t n = recv(connection.fd, buffer, sizeof(buffer), MSG_DONTWAIT);
    if(n < 0 && (errno == EAGAIN || errno == EINTR))
    {
        return true;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        if(n <= 0)
        {
            streams[connection.stream].closed = true;
        }
        else
        {
            streams[connection.stream].bytes.append(buffer, static_cast<size_t>(n));
            // `bytes` keeps the whole history for the test, while `unmatched` shrinks as steps
            // match. As it lasts between calls, a request may arrive in several parts.
            connection.unmatched.append(buffer, static_cast<size_t>(n));
        }
    }
    changed.notify_all();
    return n > 0 && Reply(connection);
}

bool TcpPeer::Reply(Connection& connection)
{
    // One piece of data may hold several requests: with steps "A" and "B", receiving "AB" sends
    // both replies. The script is shared by all connections, so a step goes to whichever
    // connection matches it first.
    while(true)
    {
        std::optional<Step> step;
        {
            std::lock_guard<std::mutex> lock(mutex);
            step = NextStep(connection.unmatched);
        }
        if(!step)
        {
            return true;
        }
        bool open = SendReply(*step, [&](const char* data, size_t size) { send(connection.fd, data, size, MSG_NOSIGNAL); });
        if(!open)
        {
            // The lock was released for sending and is taken again for the record. The descriptor
            // stays open here; the caller closes it on false.
            std::lock_guard<std::mutex> lock(mutex);
            streams[connection.stream].closed = true;
            changed.notify_all();
            return false;
        }
    }
}

std::vector<TcpPeer::Stream> TcpPeer::Streams() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return streams;
}

bool TcpPeer::WaitForStreams(size_t count, int timeout_ms)
{
    return WaitUntil([&] { return streams.size() >= count; }, timeout_ms);
}

bool TcpPeer::WaitForBytes(size_t count, int timeout_ms)
{
    // Looks at the newest stream only, so a connection accepted during the wait moves the test on
    // to that one.
    return WaitUntil([&] { return !streams.empty() && streams.back().bytes.size() >= count; }, timeout_ms);
}

bool TcpPeer::WaitForClosed(int timeout_ms)
{
    return WaitUntil([&] { return !streams.empty() && streams.back().closed; }, timeout_ms);
}
