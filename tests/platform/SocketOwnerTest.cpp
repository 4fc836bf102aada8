#include "platform/SocketOwner.h"

#include "LoopbackPacketClient.h"

#include <gtest/gtest.h>

#include <functional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class Fd
{
public:
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd()
    {
        if(fd >= 0)
        {
            close(fd);
        }
    }
    Fd(const Fd&)            = delete;
    Fd& operator=(const Fd&) = delete;
    int fd;
};

sockaddr_storage Loopback4(uint16_t port)
{
    sockaddr_storage s{};
    sockaddr_in*     in = reinterpret_cast<sockaddr_in*>(&s);
    in->sin_family      = AF_INET;
    in->sin_port        = htons(port);
    in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return s;
}

// A TCP socket bound to 127.0.0.1 on a free port, listening or not.
uint16_t BindLoopback(Fd& sock, bool listening)
{
    sock.fd              = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage any = Loopback4(0);
    socklen_t        len = sizeof(sockaddr_in);
    if(sock.fd < 0 || bind(sock.fd, reinterpret_cast<sockaddr*>(&any), len) != 0
       || (listening && listen(sock.fd, 4) != 0)
       || getsockname(sock.fd, reinterpret_cast<sockaddr*>(&any), &len) != 0)
    {
        return 0;
    }
    return ntohs(reinterpret_cast<sockaddr_in*>(&any)->sin_port);
}

void Ends(int fd, sockaddr_storage& local, sockaddr_storage& peer)
{
    socklen_t len = sizeof(local);
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len), 0);
    len = sizeof(peer);
    ASSERT_EQ(getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len), 0);
}
}

TEST(SocketOwnerTest, FindsOwnListenerAndBothEndsOfAConnection)
{
    Fd       listener;
    uint16_t port = BindLoopback(listener, true);
    ASSERT_NE(port, 0);

    std::optional<uid_t> listener_uid = SocketOwner::LoopbackListenerUid(port);
    ASSERT_TRUE(listener_uid.has_value());
    EXPECT_EQ(*listener_uid, geteuid());
    EXPECT_TRUE(SocketOwner::IsTrustedUid(*listener_uid));

    // An IPv6 socket reaches 127.0.0.1 as ::ffff:127.0.0.1 (the default of
    // dual-stack runtimes); the kernel keeps its record under IPv6.
    struct Client
    {
        const char* name;
        int         family;
    };
    const Client clients[] = {{"IPv4", AF_INET}, {"IPv6 by the mapped address", AF_INET6}};
    for(const Client& c : clients)
    {
        SCOPED_TRACE(c.name);
        Fd               client(socket(c.family, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_storage target = Loopback4(port);
        socklen_t        length = sizeof(sockaddr_in);
        if(c.family == AF_INET6)
        {
            sockaddr_in6* in6 = reinterpret_cast<sockaddr_in6*>(&target);
            *in6              = sockaddr_in6{};
            in6->sin6_family  = AF_INET6;
            in6->sin6_port    = htons(port);
            inet_pton(AF_INET6, "::ffff:127.0.0.1", &in6->sin6_addr);
            length = sizeof(sockaddr_in6);
        }
        ASSERT_EQ(connect(client.fd, reinterpret_cast<sockaddr*>(&target), length), 0);
        Fd accepted(accept(listener.fd, nullptr, nullptr));
        ASSERT_GE(accepted.fd, 0);

        // As the server sees it, and as the client sees it.
        for(int fd : {accepted.fd, client.fd})
        {
            sockaddr_storage local{}, peer{};
            Ends(fd, local, peer);
            std::optional<uid_t> peer_uid = SocketOwner::LoopbackPeerUid(local, peer);
            ASSERT_TRUE(peer_uid.has_value()) << (fd == client.fd ? "client's end" : "server's end");
            EXPECT_EQ(*peer_uid, geteuid());
            EXPECT_EQ(SocketOwner::OwnerWhileConnected(fd, peer_uid), peer_uid);
        }
    }
}

// A peer that resets before its accept frees its port at once, while the
// server's end waits closed in the backlog with the peer's bytes still to be
// read. The next socket to connect from that port is found by the four
// addresses; only the server's own end, no longer established, tells that
// the owner found is not the one who sent those bytes.
TEST(SocketOwnerTest, AResetPeerHasNoOwnerOnceAnotherSocketTookItsPort)
{
    Fd       listener;
    uint16_t port = BindLoopback(listener, true);
    ASSERT_NE(port, 0);

    // Both connect from a port no other connect takes meanwhile.
    const ReservedLoopbackPort source;
    ASSERT_NE(source.Port(), 0);
    LoopbackPacketClient reset(port, "127.0.0.1", source.Port());
    ASSERT_TRUE(reset.Connected());
    reset.SendRaw({'L', 'M', 'V', 'X'});
    reset.Reset();
    LoopbackPacketClient next(port, "127.0.0.1", source.Port());
    ASSERT_TRUE(next.Connected());

    // The backlog gives the reset connection first. Its peer's address comes
    // with the accept: getpeername fails on a closed socket.
    struct Row
    {
        const char*      name;
        bool             known;
        Fd               server_end;
        sockaddr_storage peer{};
    };
    Row rows[] = {{"the reset connection", false, Fd()}, {"the one that took its port", true, Fd()}};
    for(Row& row : rows)
    {
        socklen_t peer_length = sizeof(row.peer);
        row.server_end.fd     = accept(listener.fd, reinterpret_cast<sockaddr*>(&row.peer), &peer_length);
        ASSERT_GE(row.server_end.fd, 0) << row.name;
    }
    for(const Row& row : rows)
    {
        sockaddr_storage local{};
        socklen_t        local_length = sizeof(local);
        ASSERT_EQ(getsockname(row.server_end.fd, reinterpret_cast<sockaddr*>(&local), &local_length), 0);
        const std::optional<uid_t> found = SocketOwner::LoopbackPeerUid(local, row.peer);
        // Both look-ups find the live socket: the same four addresses.
        ASSERT_TRUE(found.has_value()) << row.name;
        const std::optional<uid_t> owner = SocketOwner::OwnerWhileConnected(row.server_end.fd, found);
        EXPECT_EQ(owner.has_value(), row.known) << row.name;
    }
}

// A peer that shuts only its sending side still holds its socket open, and
// our end, in CLOSE_WAIT, still holds the connection: its owner is known. A
// socket its process has closed lives on in the kernel without an owner
// (FIN-WAIT, then TIME-WAIT once our end closes too), and the kernel reports
// it as root's: no owner is known for it.
TEST(SocketOwnerTest, NoOwnerOnceThePeerClosedItsEnd)
{
    Fd       listener;
    uint16_t port = BindLoopback(listener, true);
    ASSERT_NE(port, 0);
    Fd               client(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_storage target = Loopback4(port);
    ASSERT_EQ(connect(client.fd, reinterpret_cast<sockaddr*>(&target), sizeof(sockaddr_in)), 0);
    Fd accepted(accept(listener.fd, nullptr, nullptr));
    ASSERT_GE(accepted.fd, 0);
    sockaddr_storage local{}, peer{};
    Ends(accepted.fd, local, peer);

    struct Step
    {
        const char*           name;
        std::function<void()> change;    // made before the look-up
        bool                  known;
    };
    const auto close_fd = [](Fd& f) {
        close(f.fd);
        f.fd = -1;
    };
    const Step steps[] = {
        {"open", [] {}, true},
        {"its sending side shut",
         [&] {
             ASSERT_EQ(shutdown(client.fd, SHUT_WR), 0);
             // Our end has taken the end of the stream: it is in CLOSE_WAIT.
             pollfd ours{accepted.fd, POLLRDHUP, 0};
             ASSERT_EQ(poll(&ours, 1, BACKSTOP_MS), 1);
         },
         true},
        {"closed by its process", [&] { close_fd(client); }, false},
        {"time-wait once our end closed too", [&] { close_fd(accepted); }, false},
    };
    for(const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        ASSERT_NO_FATAL_FAILURE(step.change());
        std::optional<uid_t> uid = SocketOwner::LoopbackPeerUid(local, peer);
        EXPECT_EQ(uid.has_value(), step.known) << (uid ? "uid " + std::to_string(*uid) : "");
        if(step.known && uid)
        {
            EXPECT_EQ(*uid, geteuid());
            EXPECT_EQ(SocketOwner::OwnerWhileConnected(accepted.fd, uid), uid);
        }
    }
}

TEST(SocketOwnerTest, NothingWithoutListenerOrConnection)
{
    // Bound but not listening: no listener on that port.
    Fd       bound;
    uint16_t port = BindLoopback(bound, false);
    ASSERT_NE(port, 0);
    EXPECT_FALSE(SocketOwner::LoopbackListenerUid(port).has_value());

    // No connection between these two ends.
    EXPECT_FALSE(SocketOwner::LoopbackPeerUid(Loopback4(port), Loopback4(port == 65535 ? 1 : port + 1)).has_value());

    // A peer outside the loopback is never looked up.
    sockaddr_storage outside = Loopback4(port);
    inet_pton(AF_INET, "192.0.2.1", &reinterpret_cast<sockaddr_in*>(&outside)->sin_addr);
    EXPECT_FALSE(SocketOwner::LoopbackPeerUid(Loopback4(port), outside).has_value());
}

TEST(SocketOwnerTest, ReportsTheUidOfAnotherUsersListener)
{
    if(geteuid() != 0)
    {
        GTEST_SKIP() << "needs root to open a listener as another user";
    }
    constexpr uid_t OTHER_UID = 65534;

    int to_parent[2], to_child[2];
    ASSERT_EQ(pipe(to_parent), 0);
    ASSERT_EQ(pipe(to_child), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if(child == 0)
    {
        // Only plain system calls between fork and _exit. The parent's ends
        // are closed so that its close of to_child reads as the end here.
        close(to_parent[0]);
        close(to_child[1]);
        Fd       listener;
        uint16_t port = 0;
        if(setresuid(OTHER_UID, OTHER_UID, OTHER_UID) == 0)
        {
            port = BindLoopback(listener, true);
        }
        char done;
        if(write(to_parent[1], &port, sizeof(port)) == sizeof(port))
        {
            (void)!read(to_child[0], &done, 1);
        }
        _exit(0);
    }
    close(to_parent[1]);
    close(to_child[0]);

    uint16_t port = 0;
    ASSERT_EQ(read(to_parent[0], &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
    std::optional<uid_t> uid = port ? SocketOwner::LoopbackListenerUid(port) : std::nullopt;

    close(to_child[1]);
    close(to_parent[0]);
    waitpid(child, nullptr, 0);

    ASSERT_NE(port, 0);
    ASSERT_TRUE(uid.has_value());
    EXPECT_EQ(*uid, OTHER_UID);
    EXPECT_FALSE(SocketOwner::IsTrustedUid(*uid));
}
