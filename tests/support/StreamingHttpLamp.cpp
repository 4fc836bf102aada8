/*
 * Plays a scripted reply to each client that connects, from one worker thread that the constructor
 * starts once the socket listens and the destructor joins. Serve accepts a connection and hands it
 * to ServeOne, which reads a request, keeps it for LastRequest and then sends pieces until
 * something ends the reply. Socket waits are polls of POLL_SLICE_MS, so the worker comes back to
 * the stopping flag soon even when a client is idle. Tests read results while the worker runs, so
 * the counters are atomic and the request text is under request_lock.
 */
#include "StreamingHttpLamp.h"

#include <cerrno>
#include <mutex>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
constexpr int         POLL_SLICE_MS      = 20;
constexpr std::size_t MAX_REQUEST_BYTES  = 1 << 20;
// A small send buffer keeps what the kernel holds for a slow reader small.
constexpr int         SEND_BUFFER_BYTES  = 16 * 1024;
}

StreamingHttpLamp::StreamingHttpLamp(Script script_in, std::chrono::milliseconds gap_in, std::size_t max_bytes_in,
                                     std::string address_in)
    : script(std::move(script_in)), gap(gap_in), max_bytes(max_bytes_in), address(std::move(address_in))
{
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in own{};
    own.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &own.sin_addr);
    int on = 1;
    if(fd >= 0)
    {
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    }
    socklen_t length = sizeof(own);
    // The port in own is 0, which lets the kernel pick a free one; getsockname then writes the
    // chosen port back into own. A failure in any of the three calls leaves fd at -1, so Bound()
    // is false and no thread starts.
    if(fd >= 0 && (bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof(own)) != 0 || listen(fd, 8) != 0
                   || getsockname(fd, reinterpret_cast<sockaddr*>(&own), &length) != 0))
    {
        close(fd);
        fd = -1;
    }
    if(fd >= 0)
    {
        port   = ntohs(own.sin_port);
        // Started last, when fd and port are final, because Serve reads fd without a lock.
        worker = std::thread([this] { Serve(); });
    }
}

StreamingHttpLamp::~StreamingHttpLamp()
{
    // The flag must be set before the join, or Serve would never leave its loop. The socket is
    // closed after the join, so the worker does not poll a closed descriptor.
    stopping = true;
    if(worker.joinable())
    {
        worker.join();
    }
    if(fd >= 0)
    {
        close(fd);
    }
}

std::string StreamingHttpLamp::LastRequest() const
{
    std::lock_guard<std::mutex> lock(request_lock);
    return last_request;
}

bool StreamingHttpLamp::WaitForServed(std::size_t count, int timeout_ms) const
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while(served.load() < count)
    {
        if(std::chrono::steady_clock::now() >= end)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

StreamingHttpLamp::Script StreamingHttpLamp::Whole(std::string reply)
{
    // Index 1 gives the empty piece that ends the reply.
    return [reply](std::size_t index) { return index == 0 ? reply : std::string(); };
}

StreamingHttpLamp::Script StreamingHttpLamp::Drip(std::string reply)
{
    return [reply](std::size_t index) { return index < reply.size() ? reply.substr(index, 1) : std::string(); };
}

void StreamingHttpLamp::Serve()
{
    while(!stopping)
    {
        pollfd waiter{fd, POLLIN, 0};
        if(poll(&waiter, 1, POLL_SLICE_MS) <= 0)
        {
            continue;
        }
        int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if(client < 0)
        {
            continue;
        }
        int size = SEND_BUFFER_BYTES;
        setsockopt(client, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
        ServeOne(client);
        close(client);
        // Counted after the close, so a true WaitForServed means those connections are closed
        // here. One that ServeOne left early counts too.
        served++;
    }
}

void StreamingHttpLamp::ServeOne(int client)
{
    // The request head, and the body its Content-Length names.
    std::string request;
    while(!stopping && request.size() < MAX_REQUEST_BYTES)
    {
        std::size_t end = request.find("\r\n\r\n");
        if(end != std::string::npos)
        {
            std::size_t at   = request.find("Content-Length: ");
            std::size_t body = at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
            // The 4 is the blank line's own length: with end at 100 and a body of 20, reading goes
            // on until 124 bytes are in.
            if(request.size() >= end + 4 + body)
            {
                break;
            }
        }
        pollfd waiter{client, POLLIN, 0};
        if(poll(&waiter, 1, POLL_SLICE_MS) <= 0)
        {
            continue;
        }
        char    buffer[4096];
        ssize_t n = recv(client, buffer, sizeof(buffer), 0);
        if(n <= 0)
        {
            // A client that closes before its request is complete gets no reply, and last_request
            // keeps its earlier value.
            return;
        }
        request.append(buffer, static_cast<std::size_t>(n));
    }
    {
        std::lock_guard<std::mutex> lock(request_lock);
        last_request = request;
    }
    std::size_t this_connection = 0;
    // The limit is checked between pieces, so the last one goes out whole: with max_bytes 10 and
    // pieces of 8, 16 bytes are sent.
    for(std::size_t index = 0; !stopping && this_connection < max_bytes; index++)
    {
        std::string piece = script(index);
        if(piece.empty())
        {
            return;
        }
        std::size_t done = 0;
        while(done < piece.size() && !stopping)
        {
            pollfd waiter{client, POLLOUT, 0};
            if(poll(&waiter, 1, POLL_SLICE_MS) <= 0)
            {
                continue;
            }
            if(waiter.revents & (POLLERR | POLLHUP))
            {
                return;
            }
            // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
            // that would end the process. MSG_DONTWAIT keeps a large piece from blocking here, out
            // of reach of the stopping flag.
            ssize_t n = send(client, piece.data() + done, piece.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            {
                continue;
            }
            if(n <= 0)
            {
                return;    // the client hung up
            }
            done += static_cast<std::size_t>(n);
            sent += static_cast<std::size_t>(n);
            this_connection += static_cast<std::size_t>(n);
        }
        if(gap.count() > 0)
        {
            std::this_thread::sleep_for(gap);
        }
    }
}
