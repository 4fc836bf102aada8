#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <sys/socket.h>

#include "Backstop.h"
#include "FakeClock.h"
#include "LogManager.h"
#include "LogRecorder.h"
#include "LoopbackPacketClient.h"
#include "NetworkPayloads.h"
#include "NetworkServer.h"

namespace
{
// Stands in for accept4: while `starved`, every call fails as a process out
// of descriptors does, and its time on the clock is kept.
struct StarvedAccept
{
    std::mutex                     mutex;
    std::condition_variable        called;
    std::vector<Clock::time_point> calls;
    std::atomic<bool>              starved{true};

    NetAcceptFunction Function()
    {
        return [this](int fd, sockaddr* peer, socklen_t* peer_len) {
            if(!starved)
            {
                return accept4(fd, peer, peer_len, SOCK_CLOEXEC);
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                calls.push_back(Clock::Now());
            }
            called.notify_all();
            errno = EMFILE;
            return -1;
        };
    }
    bool WaitForCalls(std::size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return called.wait_for(lock, BACKSTOP, [&] { return calls.size() >= n; });
    }
};

void Start(NetworkServer& server, StarvedAccept& accept)
{
    server.SetAcceptFunction(accept.Function());
    server.SetHost("127.0.0.1");
    server.SetPort(0);
    server.StartServer();
    ASSERT_TRUE(server.GetOnline());
    ASSERT_TRUE(WaitUntil([&] { return server.GetListening(); }));
}
}

// A connection waiting in the backlog keeps the listening socket readable:
// out of descriptors, the listener rests between tries, says so once, and
// serves the connection when descriptors come back.
TEST(NetworkServerAccept, OutOfDescriptorsTheListenerRestsBetweenTries)
{
    FakeClock clock;
    Clock::SetSource(&clock);
    LogRecorder   log;
    StarvedAccept accept;
    {
        NetworkServer server;
        Start(server, accept);
        LoopbackPacketClient waiting(server.GetBoundPort());
        ASSERT_TRUE(waiting.Connected());
        ASSERT_TRUE(accept.WaitForCalls(4));
        {
            std::lock_guard<std::mutex> lock(accept.mutex);
            for(std::size_t i = 1; i < accept.calls.size(); i++)
            {
                EXPECT_GE(accept.calls[i] - accept.calls[i - 1], std::chrono::milliseconds(NET_SERVER_ACCEPT_BACKOFF_MS))
                    << "try " << i;
            }
        }
        EXPECT_EQ(log.Count(LL_WARNING, "Cannot accept a connection: Too many open files"), 1u);

        accept.starved = false;
        waiting.Send(0, NetPacketId::RequestProtocolVersion, NetPayloadWriter().U32(6).bytes);
        EXPECT_TRUE(waiting.ReadUntil(NetPacketId::RequestProtocolVersion));
        EXPECT_EQ(log.Count(LL_INFO, "Accepting connections again"), 1u);
        server.StopServer();
    }
    Clock::SetSource(nullptr);
}

// The rest ends at a stop.
TEST(NetworkServerAccept, AStopEndsTheRestAtOnce)
{
    StarvedAccept accept;
    NetworkServer server;
    Start(server, accept);
    LoopbackPacketClient waiting(server.GetBoundPort());
    ASSERT_TRUE(accept.WaitForCalls(1));
    const auto begin = std::chrono::steady_clock::now();
    server.StopServer();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(NET_SERVER_ACCEPT_BACKOFF_MS));
    EXPECT_FALSE(server.GetOnline());
    std::lock_guard<std::mutex> lock(accept.mutex);
    EXPECT_EQ(accept.calls.size(), 1u);
}
