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
#include "SettingsManager.h"
#include "TempConfigDir.h"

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

// Stands in for accept4: each call waits until the test lets one more
// connection through.
struct HeldAccept
{
    std::mutex              mutex;
    std::condition_variable changed;
    int                     allowed = 0;

    NetAcceptFunction Function()
    {
        return [this](int fd, sockaddr* peer, socklen_t* peer_len) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                if(!changed.wait_for(lock, std::chrono::milliseconds(NET_RECV_WAIT_MS), [&] { return allowed > 0; }))
                {
                    errno = EAGAIN;
                    return -1;
                }
                allowed--;
            }
            return accept4(fd, peer, peer_len, SOCK_CLOEXEC);
        };
    }
    void LetOneThrough()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            allowed++;
        }
        changed.notify_all();
    }
};

void Start(NetworkServer& server, NetAcceptFunction accept)
{
    server.SetAcceptFunction(std::move(accept));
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
        Start(server, accept.Function());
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
    Start(server, accept.Function());
    LoopbackPacketClient waiting(server.GetBoundPort());
    ASSERT_TRUE(accept.WaitForCalls(1));
    const auto begin = std::chrono::steady_clock::now();
    server.StopServer();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(NET_SERVER_ACCEPT_BACKOFF_MS));
    EXPECT_FALSE(server.GetOnline());
    std::lock_guard<std::mutex> lock(accept.mutex);
    EXPECT_EQ(accept.calls.size(), 1u);
}

// The requests of a connection are read after its accept, from the socket's
// buffer, so its peer may have closed its end by then: the kernel reports
// such a socket as root's. Only a peer whose socket is still open is trusted.
TEST(NetworkServerAccept, APeerThatClosedBeforeItsAcceptGetsNoPrivilege)
{
    TempConfigDir   dir;
    SettingsManager settings;
    settings.LoadSettings(dir.File("Lumivex.json"));
    settings.SetSettings("General", {{"a", 1}});
    ASSERT_TRUE(settings.SaveSettings());
    const std::optional<std::string> saved = dir.ReadFile("Lumivex.json");
    ASSERT_TRUE(saved);

    LogRecorder   log;
    HeldAccept    accept;
    NetworkServer server;
    server.SetSettingsManager(&settings);
    Start(server, accept.Function());

    struct Row
    {
        const char* name;
        bool        closes;    // before the accept
    };
    const Row rows[] = {
        {"closed before its accept", true},
        {"open at its accept", false},
    };
    for(const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        log.Clear();
        // What a peer sends in one write before it goes: the version, a
        // request for privilege, a settings change and its save.
        LoopbackPacketClient peer(server.GetBoundPort());
        ASSERT_TRUE(peer.Connected());
        peer.Send(0, NetPacketId::RequestProtocolVersion, NetPayloadWriter().U32(6).bytes);
        peer.Send(0, NetPacketId::SetClientFlags, NetPayloadWriter().U32(NetClientFlags::RequestPrivileged).bytes);
        peer.Send(0, NetPacketId::UpdateSettings, NetTextPayload(std::string("{\"Probe\":{\"row\":\"") + row.name + "\"}}"));
        peer.Send(0, NetPacketId::SaveSettings);
        if(row.closes)
        {
            peer.Close();
        }
        accept.LetOneThrough();
        if(row.closes)
        {
            // The first connection logs its close, once all it sent was read.
            ASSERT_TRUE(WaitUntil([&] { return log.Has(LL_INFO, "Closing server connection"); }));
            EXPECT_EQ(dir.ReadFile("Lumivex.json"), saved);
            continue;
        }
        std::optional<LoopbackPacketClient::Packet> word = peer.ReadUntil(NetPacketId::ServerFlags);
        ASSERT_TRUE(word);
        EXPECT_EQ(NetReadU32(word->payload.data()), 0x1007Fu);
        std::optional<LoopbackPacketClient::Packet> status = peer.ReadStatusFor(NetPacketId::SaveSettings);
        ASSERT_TRUE(status);
        EXPECT_EQ(StatusOf(*status), 0u);
        std::optional<std::string> text = dir.ReadFile("Lumivex.json");
        ASSERT_TRUE(text);
        EXPECT_NE(text->find(row.name), std::string::npos) << *text;
    }
    server.StopServer();
}
