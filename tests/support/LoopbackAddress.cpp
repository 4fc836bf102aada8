/*
 * Hands out loopback addresses that differ between calls and usually between processes, and finds
 * a TCP port that is free on a given address.
 */
#include "LoopbackAddress.h"

#include <atomic>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// x.y from the process id: 255 x 256 pairs, x never 0, so no address is
// 127.0.0.1; z from the counter, 1..254.
constexpr unsigned int PROCESS_SLOTS = 255 * 256;
// Leaves out 0 and 255 as the last octet.
constexpr unsigned int HOST_SLOTS    = 254;

std::atomic<unsigned int> counter{0};
}

std::string LoopbackAddress()
{
    // Process id 70000 leaves 4720, so x is 19 and y is 112.
    unsigned int process = static_cast<unsigned int>(getpid()) % PROCESS_SLOTS;
    unsigned int x       = 1 + process / 256;
    unsigned int y       = process % 256;
    // After 254 calls the addresses repeat.
    unsigned int z       = 1 + counter.fetch_add(1) % HOST_SLOTS;
    return "127." + std::to_string(x) + "." + std::to_string(y) + "." + std::to_string(z);
}

uint16_t FreeTcpPort(const std::string& address)
{
    int         fd   = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = {};
    addr.sin_family  = AF_INET;
    socklen_t length = sizeof(addr);
    uint16_t  port   = 0;
    // Binding port 0 lets the kernel choose; getsockname then reads the choice back. A failed step
    // leaves the result 0.
    if(fd >= 0 && ::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) == 1
       && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0
       && ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
    {
        port = ntohs(addr.sin_port);
    }
    if(fd >= 0)
    {
        ::close(fd);
    }
    // The socket is closed by now, so the port is not reserved.
    return port;
}
