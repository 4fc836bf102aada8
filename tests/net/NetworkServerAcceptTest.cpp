#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "Backstop.h"
#include "FakeClock.h"
#include "LogManager.h"
#include "LogRecorder.h"
#include "LoopbackPacketClient.h"
#include "NetworkPayloads.h"
#include "NetworkServer.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"
#include "ThreadStates.h"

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
    int                     allowed    = 0;
    int                     taken      = 0;
    int                     back_after = -1;

    NetAcceptFunction Function()
    {
        return [this](int fd, sockaddr* peer, socklen_t* peer_len) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                back_after = taken;
                if(!changed.wait_for(lock, std::chrono::milliseconds(NET_RECV_WAIT_MS), [&] { return allowed > 0; }))
                {
                    errno = EAGAIN;
                    return -1;
                }
                allowed--;
                taken++;
            }
            return accept4(fd, peer, peer_len, SOCK_CLOEXEC);
        };
    }
    int Taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return taken;
    }
    // The listener has taken `n` connections and is back for the next: the
    // last one it took is listed.
    bool BackAfter(int n)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return taken == n && back_after == n;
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

// A settings file with one section, saved, for a server to change.
void SaveFirstSettings(TempConfigDir& dir, SettingsManager& settings)
{
    settings.LoadSettings(dir.File("Lumivex.json"));
    settings.SetSettings("General", {{"a", 1}});
    ASSERT_TRUE(settings.SaveSettings());
}

// What a peer sends in one write before it goes: the version, a request for
// privilege, a settings change and its save.
void SendRequests(LoopbackPacketClient& client, const std::string& probe)
{
    std::vector<unsigned char> bytes;
    for(const std::vector<unsigned char>& packet :
        {NetPacketBytes(0, NetPacketId::RequestProtocolVersion, NetPayloadWriter().U32(6).bytes),
         NetPacketBytes(0, NetPacketId::SetClientFlags, NetPayloadWriter().U32(NetClientFlags::RequestPrivileged).bytes),
         NetPacketBytes(0, NetPacketId::UpdateSettings, NetTextPayload("{\"Probe\":{\"row\":\"" + probe + "\"}}")),
         NetPacketBytes(0, NetPacketId::SaveSettings, {})})
    {
        bytes.insert(bytes.end(), packet.begin(), packet.end());
    }
    client.SendRaw(bytes);
}

// The settings change of SendRequests reached the file.
bool Written(TempConfigDir& dir, const std::string& probe)
{
    std::optional<std::string> text = dir.ReadFile("Lumivex.json");
    return text && text->find("\"" + probe + "\"") != std::string::npos;
}

// The requests of SendRequests were served as privileged ones.
void ExpectPrivileged(TempConfigDir& dir, LoopbackPacketClient& client, const std::string& probe)
{
    std::optional<LoopbackPacketClient::Packet> word = client.ReadUntil(NetPacketId::ServerFlags);
    ASSERT_TRUE(word);
    EXPECT_EQ(NetReadU32(word->payload.data()), 0x1007Fu);
    std::optional<LoopbackPacketClient::Packet> status = client.ReadStatusFor(NetPacketId::SaveSettings);
    ASSERT_TRUE(status);
    EXPECT_EQ(StatusOf(*status), 0u);
    EXPECT_TRUE(Written(dir, probe)) << *dir.ReadFile("Lumivex.json");
}

// The threads of this process once the server has settled: no client listed,
// the count the same across a run of looks and, at the last, no other thread
// runnable (a listener on its way out is, however long the machine keeps it
// waiting for a processor). Nothing when it never settles.
std::optional<std::size_t> SettledThreadCount(NetworkServer& server)
{
    constexpr int STEADY_LOOKS = 250; // 2 ms apart: half a second and more
    std::size_t   last         = 0;
    int           steady       = 0;
    const bool    settled      = WaitUntil([&] {
        const std::size_t now = ThreadCount();
        steady                = server.GetNumClients() == 0 && now == last ? steady + 1 : 0;
        last                  = now;
        return steady >= STEADY_LOOKS && !AnotherThreadRunnable();
    });
    return settled ? std::optional<std::size_t>(last) : std::nullopt;
}

// Connects to the server from `source` (a loopback address in host order),
// sends a bad magic and closes with a reset, as a flood does: its listener
// ends at once. False when the connect failed.
bool BadMagicAndReset(uint16_t port, uint32_t source)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if(fd < 0)
    {
        return false;
    }
    // Bounds the connect too, should the backlog be full.
    timeval     wait{BACKSTOP_MS / 1000, 0};
    sockaddr_in from{};
    from.sin_family      = AF_INET;
    from.sin_addr.s_addr = htonl(source);
    sockaddr_in to{};
    to.sin_family      = AF_INET;
    to.sin_port        = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait)) == 0
                        && bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof(from)) == 0
                        && connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0;
    if(connected)
    {
        (void)!send(fd, "XXXX", 4, MSG_NOSIGNAL);
    }
    linger reset{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
    close(fd);
    return connected;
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
// such a socket as root's. A peer that resets frees its port at once, and a
// trusted socket connecting next from that port has the same four addresses:
// the kernel finds that one. Only a peer whose socket is open while the
// server's end still holds the connection is trusted; a live trusted client
// is, the one that took the port too.
TEST(NetworkServerAccept, APeerThatClosedBeforeItsAcceptGetsNoPrivilege)
{
    TempConfigDir   dir;
    SettingsManager settings;
    ASSERT_NO_FATAL_FAILURE(SaveFirstSettings(dir, settings));

    LogRecorder   log;
    HeldAccept    accept;
    NetworkServer server;
    server.SetSettingsManager(&settings);
    Start(server, accept.Function());
    const uint16_t port = server.GetBoundPort();

    const auto written    = [&](const std::string& probe) { return Written(dir, probe); };
    const auto privileged = [&](LoopbackPacketClient& client, const std::string& probe) { ExpectPrivileged(dir, client, probe); };

    {
        SCOPED_TRACE("closed before its accept");
        LoopbackPacketClient peer(port);
        ASSERT_TRUE(peer.Connected());
        SendRequests(peer, "closed");
        peer.Close();
        accept.LetOneThrough();
        // The first connection logs its close, once all it sent was read.
        ASSERT_TRUE(WaitUntil([&] { return log.Has(LL_INFO, "Closing server connection"); }));
        EXPECT_FALSE(written("closed"));
    }

    // Reset before its accept, and a socket of ours connects from its port
    // while it waits: the reset one's requests are read as an unknown user's
    // until a reply to it fails; ours are privileged.
    const auto reset_then_ours = [&](const std::string& reset_probe, const std::string& next_probe,
                                     const std::function<void()>& reset_taken) {
        // A source port no other connect of the tests takes meanwhile.
        const ReservedLoopbackPort source;
        ASSERT_NE(source.Port(), 0);
        LoopbackPacketClient peer(port, "127.0.0.1", source.Port());
        ASSERT_TRUE(peer.Connected());
        SendRequests(peer, reset_probe);
        peer.Reset();
        LoopbackPacketClient next(port, "127.0.0.1", source.Port());
        ASSERT_TRUE(next.Connected());
        ASSERT_EQ(next.LocalPort(), source.Port());
        // The reset one is taken first.
        accept.LetOneThrough();
        reset_taken();
        SendRequests(next, next_probe);
        accept.LetOneThrough();
        privileged(next, next_probe);
        EXPECT_FALSE(written(reset_probe));
    };
    {
        SCOPED_TRACE("reset before its accept");
        const int before = accept.Taken();
        // A peer's first connection logs its start: the unknown local user's
        // came before, ours from its port is our user's first.
        const std::size_t started = log.Count(LL_INFO, "Network server started");
        reset_then_ours("reset", "ours from its port", [&] {
            // The reset one is listed before the next accept; once it has
            // gone, all it sent was read.
            ASSERT_TRUE(WaitUntil([&] { return accept.BackAfter(before + 1) && server.GetNumClients() == 0; }));
            // It counted for the unknown local user, not for the owner of
            // the socket that took its port.
            EXPECT_EQ(log.Count(LL_INFO, "Network server started"), started);
        });
        EXPECT_EQ(log.Count(LL_INFO, "Network server started"), started + 1);
    }
    {
        // How far its requests get before a reply fails varies; who it is
        // taken for does not. With every slot below the kept ones held by
        // ours, it is refused as a user that is neither root nor ours.
        SCOPED_TRACE("reset before its accept, the open slots all taken");
        std::vector<std::unique_ptr<LoopbackPacketClient>> held;
        const std::size_t open_slots = NET_SERVER_MAX_CLIENTS - NET_SERVER_RESERVED_CLIENTS;
        for(std::size_t i = 0; i < open_slots; i++)
        {
            held.push_back(std::make_unique<LoopbackPacketClient>(port));
            held.back()->Send(0, NetPacketId::RequestProtocolVersion, NetPayloadWriter().U32(6).bytes);
            accept.LetOneThrough();
        }
        ASSERT_TRUE(WaitUntil([&] { return server.GetNumClients() == open_slots; }));
        reset_then_ours("reset, slots taken", "ours from its port, slots taken", [&] {
            ASSERT_TRUE(WaitUntil([&] { return log.Has(LL_WARNING, "the last 8 slots are kept for this user and root"); }));
        });
    }
    ASSERT_TRUE(WaitUntil([&] { return server.GetNumClients() == 0; }));

    {
        SCOPED_TRACE("open at its accept");
        LoopbackPacketClient peer(port);
        ASSERT_TRUE(peer.Connected());
        SendRequests(peer, "open");
        accept.LetOneThrough();
        privileged(peer, "open");
    }
    server.StopServer();
}

// A one-shot client sends all it asks for and shuts its sending side at once,
// so the end of its stream may reach the server before the accept. It still
// holds its socket open, and the server's end (CLOSE_WAIT) still holds the
// connection: our user's client is privileged every time.
TEST(NetworkServerAccept, OurClientThatHalfClosesAtOnceIsPrivileged)
{
    struct Timing
    {
        const char* name;
        bool        held;    // the accept waits until the server's end took the end of the stream
        int         rounds;
    };
    const Timing timings[] = {{"half-closed before its accept", true, 3}, {"half-closed as it is accepted", false, 20}};
    for(const Timing& timing : timings)
    {
        SCOPED_TRACE(timing.name);
        TempConfigDir   dir;
        SettingsManager settings;
        ASSERT_NO_FATAL_FAILURE(SaveFirstSettings(dir, settings));
        HeldAccept    held;
        NetworkServer server;
        server.SetSettingsManager(&settings);
        Start(server, timing.held ? held.Function() : NetAcceptFunction());
        for(int round = 0; round < timing.rounds; round++)
        {
            SCOPED_TRACE("round " + std::to_string(round));
            const std::string    probe = std::string(timing.held ? "held " : "at once ") + std::to_string(round);
            LoopbackPacketClient client(server.GetBoundPort());
            ASSERT_TRUE(client.Connected());
            SendRequests(client, probe);
            client.EndSending();
            if(timing.held)
            {
                ASSERT_TRUE(client.EndTaken());
                held.LetOneThrough();
            }
            ExpectPrivileged(dir, client, probe);
        }
        server.StopServer();
    }
}

// A flood of connections from random loopback sources that each send a bad
// magic and reset at once, from several threads: every listener ends as soon
// as it starts. Afterwards the server still answers, and every thread it
// started for them has gone.
TEST(NetworkServerAccept, AFloodOfResetConnectionsLeavesNoThreadBehind)
{
    NetworkServer server;
    Start(server, NetAcceptFunction());
    const uint16_t port    = server.GetBoundPort();
    const auto     answers = [&] {
        LoopbackPacketClient client(port);
        client.Send(0, NetPacketId::RequestProtocolVersion, NetPayloadWriter().U32(6).bytes);
        return client.ReadUntil(NetPacketId::RequestProtocolVersion).has_value();
    };
    // One connection served first: what the server starts only once is counted.
    ASSERT_TRUE(answers());
    const std::optional<std::size_t> before = SettledThreadCount(server);
    ASSERT_TRUE(before) << "the server never settled after its first connection";

    constexpr int            FLOODERS = 4;
    constexpr int            EACH     = 750;
    std::atomic<int>         connected{0};
    std::vector<std::thread> flooders;
    for(int f = 0; f < FLOODERS; f++)
    {
        flooders.emplace_back([&, f] {
            std::mt19937 random(static_cast<unsigned>(f + 1));
            for(int i = 0; i < EACH; i++)
            {
                // 127.x.y.z with x and z neither 0 nor 255.
                const uint32_t source = (127u << 24) | ((random() % 254 + 1) << 16) | ((random() % 256) << 8) | (random() % 254 + 1);
                connected += BadMagicAndReset(port, source) ? 1 : 0;
            }
        });
    }
    for(std::thread& t : flooders)
    {
        t.join();
    }
    EXPECT_EQ(connected.load(), FLOODERS * EACH);
    // The flood's connections may still wait in the backlog, and the server
    // may have none listed between two of them; a probe waits there behind
    // them, so once it is answered the server has taken them all. Under a
    // sanitizer on a busy machine it takes them at some hundred a second:
    // the wait is generous.
    EXPECT_TRUE(WaitUntil(answers, 6 * BACKSTOP_MS));
    const std::optional<std::size_t> after = SettledThreadCount(server);
    ASSERT_TRUE(after) << server.GetNumClients() << " clients, " << ThreadCount() << " threads, never settled";
    EXPECT_EQ(*after, *before) << "threads after the flood, and before it";
    server.StopServer();
}
