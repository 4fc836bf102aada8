/*
 * Sends a list of separate byte buffers through a local stream socket with a small send buffer,
 * while a second thread drains the other end slowly, and checks that the bytes arrive complete and
 * in order. The same socket pair is then reused with its reading end closed, to check that a send
 * fails well before its time-out. The pair owns both descriptors and closes whichever are still
 * open when the test ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

#include "Backstop.h"
#include "NetworkSocket.h"

namespace
{
// A connected pair whose writing end takes little at a time.
struct SocketPair
{
    int fds[2] = {-1, -1};
    SocketPair()
    {
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        int small = 4096;
        setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
    }
    ~SocketPair()
    {
        for(int fd : fds)
        {
            if(fd >= 0)
            {
                ::close(fd);
            }
        }
    }
};
}

TEST(NetworkSocket, GatheredSendWritesEveryPartInOrderThroughPartialWrites)
{
    // Empty parts anywhere, and parts much larger than the socket takes at once.
    const std::vector<std::size_t> sizes = {0, 1, 70000, 0, 3, 150000, 0};
    std::vector<std::vector<unsigned char>> parts;
    std::vector<unsigned char>              expected;
    for(std::size_t i = 0; i < sizes.size(); i++)
    {
        std::vector<unsigned char> part(sizes[i]);
        for(std::size_t n = 0; n < part.size(); n++)
        {
            // Part 1 is the single byte 37 and part 4 is 148, 155, 162, so parts sent in the wrong
            // order change the stream. Larger values wrap modulo 256.
            part[n] = static_cast<unsigned char>(i * 37 + n * 7);
        }
        expected.insert(expected.end(), part.begin(), part.end());
        parts.push_back(std::move(part));
    }
    std::vector<iovec> iov;
    for(auto& p : parts)
    {
        iov.push_back(iovec{p.data(), p.size()});
    }

    SocketPair                 pair;
    std::vector<unsigned char> got;
    std::thread reader([&] {
        unsigned char buffer[3000];
        while(got.size() < expected.size())
        {
            ssize_t n = recv(pair.fds[1], buffer, sizeof(buffer), 0);
            if(n <= 0)
            {
                break;
            }
            got.insert(got.end(), buffer, buffer + n);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    EXPECT_TRUE(NetSendAllV(pair.fds[0], iov.data(), iov.size(), 5000));
    reader.join();
    EXPECT_TRUE(got == expected) << got.size() << " of " << expected.size() << " bytes";

    // A peer that went away ends the write at once instead of its time-out.
    ::close(pair.fds[1]);
    // Keeps the destructor from closing this number a second time, when it might already belong to
    // another descriptor.
    pair.fds[1] = -1;
    iov         = {iovec{parts[2].data(), parts[2].size()}};
    auto start  = std::chrono::steady_clock::now();
    // Three times BACKSTOP_MS, so that a send which sat out its time-out would also fail the
    // elapsed-time check.
    EXPECT_FALSE(NetSendAllV(pair.fds[0], iov.data(), iov.size(), 3 * BACKSTOP_MS));
    EXPECT_LT(std::chrono::steady_clock::now() - start, BACKSTOP);
}
