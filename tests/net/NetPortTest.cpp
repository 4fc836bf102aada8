/*
 * Drives net_port over real loopback sockets: TCP as client and server, UDP with and without a
 * connected peer, exact reads against a deadline, and descriptor counts over repeated create and
 * destroy. The far end is a raw socket made here, a helper peer or a second net_port, so what one
 * side sends is checked on the other. Listening ports are picked by the kernel and read back
 * before anyone calls them. Waits that should succeed have a generous bound, while time-out tests
 * measure real elapsed time on the steady clock.
 */
#include "Backstop.h"
#include "net_port.h"

#include "FakeClock.h"
#include "LoopbackPacketClient.h"
#include "LoopbackPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <dirent.h>
#include <functional>
#include <future>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
using steady = std::chrono::steady_clock;

// Cuts to whole milliseconds, so 299.9 ms counts as 299. The lower limits in the tests sit at
// least 10 ms below the time-out they check, which leaves room for this.
long long MsSince(steady::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - start).count();
}

// Asks the kernel for the bound port, as a socket bound to port 0 learns its number only then. The
// result is text because net_port takes ports as text. If getsockname fails, the zeroed address
// yields "0".
std::string LocalPort(int fd)
{
    sockaddr_storage address{};
    socklen_t        length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    uint16_t port = address.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                                  : reinterpret_cast<sockaddr_in*>(&address)->sin_port;
    return std::to_string(ntohs(port));
}

// A plain listening socket on a loopback address, with a bounded accept.
class LoopbackListener
{
public:
    // The port field stays zero, so bind picks a free port, and `port` can only be read after
    // that. A small `backlog` lets a test fill the accept queue on purpose.
    LoopbackListener(int family, int backlog = 10) : fd(socket(family, SOCK_STREAM, 0))
    {
        sockaddr_storage address{};
        socklen_t        length;
        if(family == AF_INET6)
        {
            auto* v6        = reinterpret_cast<sockaddr_in6*>(&address);
            v6->sin6_family = AF_INET6;
            v6->sin6_addr   = in6addr_loopback;
            length          = sizeof(*v6);
        }
        else
        {
            auto* v4            = reinterpret_cast<sockaddr_in*>(&address);
            v4->sin_family      = AF_INET;
            v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length              = sizeof(*v4);
        }
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(listen(fd, backlog), 0);
        port = LocalPort(fd);
    }
    // Closes the listening socket only; a descriptor returned by Accept is the caller's to close.
    ~LoopbackListener() { close(fd); }

    // Returns -1 when no connection comes within `timeout_ms` or poll fails, so a test fails on
    // its check instead of hanging in accept.
    int Accept(int timeout_ms = BACKSTOP_MS)
    {
        pollfd pfd{fd, POLLIN, 0};
        return poll(&pfd, 1, timeout_ms) == 1 ? accept(fd, nullptr, nullptr) : -1;
    }

    int         fd;
    std::string port;
};

// Collects until `count` bytes are there, since TCP may deliver one send in several parts. Two
// seconds of silence, the end of the stream or an error return what came so far, and the caller's
// comparison then fails. One recv may take more than was asked for, so surplus bytes show up as
// well.
std::string Receive(int fd, size_t count)
{
    std::string data;
    char        buffer[256];
    while(data.size() < count)
    {
        pollfd pfd{fd, POLLIN, 0};
        if(poll(&pfd, 1, 2000) != 1)
        {
            break;
        }
        ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if(n <= 0)
        {
            break;
        }
        data.append(buffer, static_cast<size_t>(n));
    }
    return data;
}
}

TEST(NetPortTcp, ClientTalksToLoopbackPeers)
{
    for(int family : {AF_INET, AF_INET6})
    {
        LoopbackListener peer(family);
        const char*      host = family == AF_INET6 ? "::1" : "127.0.0.1";
        // With port 40123 the text is "\r40123\r\n". The connect below succeeds only if the
        // leading carriage return is skipped and the text is cut at the next one.
        std::string      port = "\r" + peer.port + "\r\n";    // text ends at its first carriage return
        net_port         client;
        ASSERT_TRUE(client.tcp_client(host, port.c_str())) << host;
        ASSERT_TRUE(client.tcp_client_connect(BACKSTOP_MS)) << host;
        EXPECT_TRUE(client.connected);

        int accepted = peer.Accept();
        ASSERT_GE(accepted, 0);
        EXPECT_EQ(client.tcp_client_write("hello", 5), 5);
        EXPECT_EQ(Receive(accepted, 5), "hello");

        ASSERT_EQ(send(accepted, "world", 5, 0), 5);
        char buffer[16];
        EXPECT_EQ(client.tcp_listen(buffer, sizeof(buffer)), 5);
        EXPECT_EQ(std::string(buffer, 5), "world");

        // The peer closes: the read reports 0, writes fail without a signal.
        close(accepted);
        EXPECT_EQ(client.tcp_listen(buffer, sizeof(buffer)), 0);
        int written = 0;
        // The first write after the peer's close can still succeed, because the kernel learns from
        // the peer's reset that nobody reads any more. Fifty tries 5 ms apart give that reset
        // about 250 ms to arrive. A SIGPIPE from one of these writes would end the whole test
        // process.
        for(int i = 0; i < 50 && written >= 0; i++)
        {
            written = client.tcp_client_write("x", 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(written, -1);

        EXPECT_EQ(client.tcp_close(), 0);
        EXPECT_FALSE(client.connected);
        EXPECT_EQ(client.tcp_listen(buffer, sizeof(buffer)), -1);
    }
}

TEST(NetPortTcp, ConnectFailures)
{
    net_port client;
    EXPECT_FALSE(client.tcp_client("127.0.0.1", "no-such-service-lumivex"));
    EXPECT_FALSE(client.tcp_client("127.0.0.1", "\r\r"));
    EXPECT_FALSE(client.tcp_client_connect(100));    // nothing resolved

    // Refused at once: a port that was just free.
    std::string closed_port;
    {
        LoopbackListener gone(AF_INET);
        // The port text is copied out because the listener, and with it the open port, is gone at
        // the end of this block.
        closed_port = gone.port;
    }
    ASSERT_TRUE(client.tcp_client("127.0.0.1", closed_port.c_str()));
    auto start = steady::now();
    EXPECT_FALSE(client.tcp_client_connect(1000));
    // Staying below the 1000 ms time-out shows that the refusal ended the attempt, not the clock.
    EXPECT_LT(MsSince(start), 900);
    EXPECT_FALSE(client.connected);

    // A peer whose accept queue is full drops the handshake: the time-out ends the wait.
    LoopbackListener full(AF_INET, 0);
    // On Linux a backlog of 0 still holds one finished connection. The filler takes that place and
    // nobody accepts it, so it has to stay open until the client below has tried.
    net_port         filler;
    ASSERT_TRUE(filler.tcp_client("127.0.0.1", full.port.c_str()));
    ASSERT_TRUE(filler.tcp_client_connect(BACKSTOP_MS));
    ASSERT_TRUE(client.tcp_client("127.0.0.1", full.port.c_str()));
    start = steady::now();
    EXPECT_FALSE(client.tcp_client_connect(300));
    EXPECT_GE(MsSince(start), 290);
    EXPECT_LT(MsSince(start), 2000);
}

TEST(NetPortTcp, ReceiveTimeOutAndCloseWakeABlockedRead)
{
    LoopbackListener peer(AF_INET);
    net_port         client;
    ASSERT_TRUE(client.tcp_client("127.0.0.1", peer.port.c_str()));
    ASSERT_TRUE(client.tcp_client_connect(BACKSTOP_MS));
    int accepted = peer.Accept();
    ASSERT_GE(accepted, 0);

    // (2, 500000) is 2500 ms; (0, 200999) counts whole milliseconds.
    ASSERT_EQ(client.set_receive_timeout(2, 500000), 0);
    timeval   timeout{};
    socklen_t length = sizeof(timeout);
    // Read from the socket itself, so the check covers what the kernel was given: 2 * 1000 +
    // 500000 / 1000 = 2500.
    getsockopt(client.get_socket(), SOL_SOCKET, SO_RCVTIMEO, &timeout, &length);
    EXPECT_EQ(timeout.tv_sec * 1000 + timeout.tv_usec / 1000, 2500);
    EXPECT_EQ(client.set_receive_timeout(-1, 0), -1);

    ASSERT_EQ(client.set_receive_timeout(0, 200999), 0);
    char buffer[8];
    auto start = steady::now();
    EXPECT_EQ(client.tcp_listen(buffer, sizeof(buffer)), -1);
    // 200999 microseconds become 200 ms, and 190 leaves 10 ms for rounding.
    EXPECT_GE(MsSince(start), 190);
    EXPECT_LT(MsSince(start), 2000);

    // No time-out: closing from another thread ends the read.
    ASSERT_EQ(client.set_receive_timeout(0, 0), 0);
    auto reader = std::async(std::launch::async, [&] { return client.tcp_listen(buffer, sizeof(buffer)); });
    // Gives the reader time to block. Should it start late, its read finds a closed port and
    // returns -1, which the check below accepts too.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    client.tcp_close();
    ASSERT_EQ(reader.wait_for(BACKSTOP), std::future_status::ready);
    EXPECT_LE(reader.get(), 0);
    close(accepted);
}

TEST(NetPortTcp, ServerAcceptsClients)
{
    struct PortCase
    {
        const char* text;
        bool        ok;
    };
    // Port 0 asks the kernel for a free port. 70000 has to be refused and not wrapped to 16 bits,
    // where it would turn into 4464.
    for(const PortCase& c : {PortCase{"0", true}, PortCase{"0\r\n", true}, PortCase{"70000", false}, PortCase{"-1", false}})
    {
        net_port server;
        EXPECT_EQ(server.tcp_server(c.text), c.ok) << c.text;
    }

    net_port server;
    ASSERT_TRUE(server.tcp_server("0"));
    std::string port = LocalPort(server.get_socket());
    ASSERT_EQ(server.set_receive_timeout(0, 500000), 0);    // bounds each accept

    for(int round = 0; round < 2; round++)
    {
        auto accepted = std::async(std::launch::async, [&] { return server.tcp_server_listen(); });
        // The server listens from its first accept on, so in the first round a client that
        // connects before the other thread gets there would be refused.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        net_port client;
        ASSERT_TRUE(client.tcp_client("127.0.0.1", port.c_str()));
        ASSERT_TRUE(client.tcp_client_connect(BACKSTOP_MS));
        net_socket* entry = accepted.get();
        ASSERT_NE(entry, nullptr);
        ASSERT_GE(*entry, 0);
        EXPECT_EQ(client.tcp_client_write("ping", 4), 4);
        EXPECT_EQ(Receive(*entry, 4), "ping");
        EXPECT_EQ(server.clients.size(), static_cast<size_t>(round + 1));
        // The returned pointer is the one held in `clients`. The entry belongs to the server, so
        // the test does not close it.
        EXPECT_EQ(server.clients.back().get(), entry);
    }

    // A peer that calls before the accept is waiting is kept for it.
    {
        // The socket has been listening since the first round, so the kernel completes this
        // handshake in the backlog and the later accept picks it up.
        net_port early;
        ASSERT_TRUE(early.tcp_client("127.0.0.1", port.c_str()));
        ASSERT_TRUE(early.tcp_client_connect(BACKSTOP_MS));
        net_socket* kept = server.tcp_server_listen();
        ASSERT_NE(kept, nullptr);
        EXPECT_GE(*kept, 0);
        EXPECT_EQ(server.clients.size(), 3u);
    }

    // Nobody connects: the accept gives up and still leaves an entry.
    auto start = steady::now();
    net_socket* entry = server.tcp_server_listen();
    EXPECT_EQ(*entry, NET_INVALID_SOCKET);
    EXPECT_GE(MsSince(start), 450);
    // Entries stay after their client has gone: two rounds, the early caller and the failed accept
    // make four.
    EXPECT_EQ(server.clients.size(), 4u);
}

TEST(NetPortUdp, DatagramsOnLoopback)
{
    net_port receiver;
    // A local port that is no number counts as "any port", and the kernel picks one. 65536 is a
    // number out of range and is refused below. Port 9 merely fills the destination, as the
    // receiver sends nothing.
    ASSERT_TRUE(receiver.udp_client_local_port("127.0.0.1", "9", "not-a-number"));
    std::string port = LocalPort(receiver.get_socket());
    EXPECT_NE(port, "0");
    ASSERT_EQ(receiver.set_receive_timeout(1, 0), 0);
    EXPECT_FALSE(net_port().udp_client_local_port("127.0.0.1", "9", "65536"));

    net_port sender("127.0.0.1", port.c_str());
    char     buffer[32];
    EXPECT_EQ(sender.udp_write("ping", 4), 4);
    EXPECT_EQ(receiver.udp_listen(buffer, sizeof(buffer)), 4);
    EXPECT_EQ(std::string(buffer, 4), "ping");

    net_port other;
    ASSERT_TRUE(other.udp_client_local_port("127.0.0.1", "9", "0"));
    ASSERT_EQ(other.set_receive_timeout(1, 0), 0);
    std::string other_port = LocalPort(other.get_socket());
    EXPECT_EQ(sender.udp_write_to("127.0.0.1", other_port.c_str(), "to", 2), 2);
    EXPECT_EQ(other.udp_listen(buffer, sizeof(buffer)), 2);

    // A peer that does not resolve sends nothing and keeps the destination.
    EXPECT_EQ(sender.udp_write_to("127.0.0.1", "no-such-service-lumivex", "lost", 4), -1);
    // The plain write still goes to the receiver named in the constructor, after one udp_write_to
    // that went to `other` and one that failed.
    EXPECT_EQ(sender.udp_write("again", 5), 5);
    EXPECT_EQ(receiver.udp_listen(buffer, sizeof(buffer)), 5);
    EXPECT_EQ(std::string(buffer, 5), "again");

    // Nothing more arrives: the receive time-out ends the wait.
    ASSERT_EQ(receiver.set_receive_timeout(0, 200000), 0);
    auto start = steady::now();
    EXPECT_EQ(receiver.udp_listen(buffer, sizeof(buffer)), -1);
    EXPECT_GE(MsSince(start), 190);

    EXPECT_FALSE(net_port().udp_client("127.0.0.1", "no-such-service-lumivex"));
    // A net_port on which nothing was opened has no socket to write to.
    EXPECT_EQ(net_port().udp_write("x", 1), -1);
}

// One thread blocked in tcp_listen, another closing the port, a third opening
// and closing socket pairs with other bytes waiting in them: a read that went
// on with a closed, reused descriptor number would return those bytes. Under
// the ThreadSanitizer build the same run must report no race.
TEST(NetPortTcp, CloseDuringABlockedReadNeverReadsAnotherFile)
{
    constexpr int     ROUNDS = 3000;
    const std::string sent   = "to-the-reader";
    LoopbackListener  peer(AF_INET);

    std::atomic<bool> churning{true};
    std::thread       churn([&] {
        // Ends when the flag is cleared, or after 300000 pairs if that comes first.
        for(int i = 0; i < ROUNDS * 100 && churning; i++)
        {
            int pair[2];
            if(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            {
                continue;
            }
            // The bytes wait in pair[0] before anyone reads. New descriptors take the lowest free
            // number, so a pair readily gets the one the client just closed, and a stale read
            // there would return "FOREIGN" at once.
            send(pair[1], "FOREIGN", 7, MSG_NOSIGNAL);
            std::this_thread::yield();
            close(pair[0]);
            close(pair[1]);
        }
    });

    // On a machine loaded many times over the rounds are cut at a minute, but
    // never below a tenth of them: the test stays inside its time limit.
    const auto cut = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for(int round = 0; round < ROUNDS && (round < ROUNDS / 10 || std::chrono::steady_clock::now() < cut); round++)
    {
        net_port client;
        ASSERT_TRUE(client.tcp_client("127.0.0.1", peer.port.c_str()));
        ASSERT_TRUE(client.tcp_client_connect(BACKSTOP_MS));
        int accepted = peer.Accept();
        ASSERT_GE(accepted, 0);
        // In even rounds 13 bytes are waiting, so the first read can return data and a later one
        // blocks. In odd rounds the first read already blocks.
        if(round % 2 == 0)
        {
            ASSERT_EQ(send(accepted, sent.data(), sent.size(), MSG_NOSIGNAL), static_cast<ssize_t>(sent.size()));
        }

        std::atomic<bool> started{false};
        // Written by the reader thread alone and looked at after join, so it needs no lock.
        std::string       got;
        std::thread       reader([&] {
            char buffer[64];
            started = true;
            // Reads on after data has come, so that the close can also land between two reads. The
            // limit of 8 keeps the loop finite.
            for(int reads = 0; reads < 8; reads++)
            {
                int n = client.tcp_listen(buffer, sizeof(buffer));
                if(n <= 0)
                {
                    break;
                }
                got.append(buffer, static_cast<size_t>(n));
            }
        });
        // Across the rounds the close lands before, during and after the read.
        for(int spin = 0; spin < 100000 && !started; spin++)
        {
            std::this_thread::yield();
        }
        // Shifts the close by 0 to 63 yields: round 0 closes at once, round 63 after 63 of them.
        for(int spin = 0; spin < round % 64; spin++)
        {
            std::this_thread::yield();
        }
        client.tcp_close();
        reader.join();
        close(accepted);
        // An empty text passes, as the close may come first and odd rounds send nothing. A part or
        // the whole of `sent` passes too, but a single foreign byte breaks the prefix.
        ASSERT_TRUE(sent.starts_with(got)) << "round " << round << " read \"" << got << "\"";
    }
    churning = false;
    churn.join();
}

TEST(NetPortUdp, SenderOfEachDatagramIsReported)
{
    net_port receiver;
    ASSERT_TRUE(receiver.udp_client_local_port("127.0.0.1", "9", "0"));
    ASSERT_EQ(receiver.set_receive_timeout(2, 0), 0);
    std::optional<net_endpoint> own = receiver.local_endpoint();
    ASSERT_TRUE(own);

    UdpPeer first, second;
    ASSERT_TRUE(first.SendTo("127.0.0.1", own->port, "one"));
    ASSERT_TRUE(second.SendTo("127.0.0.1", own->port, "two"));
    // The datagrams are expected in the order they were sent, so the first read has to name
    // `first` and the second `second`.
    for(const UdpPeer* peer : {&first, &second})
    {
        char         buffer[16];
        net_endpoint sender;
        EXPECT_EQ(receiver.udp_listen_from(buffer, sizeof(buffer), sender), 3);
        EXPECT_EQ(sender.address, peer->Address());
        EXPECT_EQ(sender.port, peer->Port());
    }
    // Filled beforehand to show that a failed call leaves the caller's endpoint as it was.
    net_endpoint untouched{"kept", 7};
    char         buffer[4];
    EXPECT_EQ(net_port().udp_listen_from(buffer, sizeof(buffer), untouched), -1);
    EXPECT_EQ(untouched.address, "kept");
}

TEST(NetPortUdp, ConnectedSocketTalksOnlyToItsPeer)
{
    UdpPeer  lamp, stranger;
    net_port port;
    ASSERT_TRUE(port.udp_connect(lamp.Address().c_str(), lamp.PortText().c_str()));
    ASSERT_EQ(port.set_receive_timeout(2, 0), 0);
    EXPECT_FALSE(net_port().udp_connect("127.0.0.1", "no-such-service-lumivex"));

    EXPECT_EQ(port.udp_write("hello", 5), 5);
    ASSERT_TRUE(lamp.WaitForDatagrams(1));
    // The local end the kernel picked toward the lamp is what the lamp sees.
    std::optional<net_endpoint> local = port.local_endpoint();
    ASSERT_TRUE(local);
    EXPECT_EQ(lamp.Received()[0].from.address, local->address);
    EXPECT_EQ(lamp.Received()[0].from.port, local->port);
    EXPECT_EQ(lamp.Received()[0].bytes, "hello");

    // The stranger sends first, so without the peer filter its datagram would be the one read.
    // "noise" and "reply" are both 5 bytes long, so the text and the sender tell them apart, not
    // the count.
    ASSERT_TRUE(stranger.SendTo(local->address, local->port, "noise"));
    ASSERT_TRUE(lamp.SendTo(local->address, local->port, "reply"));
    char         buffer[16];
    net_endpoint sender;
    ASSERT_EQ(port.udp_listen_from(buffer, sizeof(buffer), sender), 5);
    EXPECT_EQ(std::string(buffer, 5), "reply");
    EXPECT_EQ(sender.address, lamp.Address());
}

TEST(NetPortUdp, SendsToAnAddressResolvedOnce)
{
    EXPECT_FALSE(net_port::udp_resolve("127.0.0.1", "no-such-service-lumivex"));
    EXPECT_FALSE(net_port::udp_resolve(nullptr, "9"));

    UdpPeer                    lamp;
    std::optional<sockaddr_in> address = net_port::udp_resolve(lamp.Address().c_str(), lamp.PortText().c_str());
    ASSERT_TRUE(address);
    EXPECT_EQ(net_port().udp_write_to(*address, "x", 1), -1);    // no socket

    // The port's own destination is not the lamp, so frames that reach the lamp prove that the
    // address passed in was used.
    net_port port("127.0.0.1", "9");
    for(int i = 0; i < 3; i++)
    {
        EXPECT_EQ(port.udp_write_to(*address, "frame", 5), 5);
    }
    ASSERT_TRUE(lamp.WaitForDatagrams(3));
    EXPECT_EQ(lamp.Received()[2].bytes, "frame");
}

TEST(NetPortTcp, LocalEndpointOfAConnectedSocket)
{
    EXPECT_FALSE(net_port().local_endpoint());
    TcpPeer  lamp;
    net_port port;
    ASSERT_TRUE(port.tcp_client(lamp.Address().c_str(), lamp.PortText().c_str()));
    ASSERT_TRUE(port.tcp_client_connect(BACKSTOP_MS));
    // A connect can return before the peer has accepted, and Streams()[0] exists only after that.
    ASSERT_TRUE(lamp.WaitForStreams(1));
    std::optional<net_endpoint> local = port.local_endpoint();
    ASSERT_TRUE(local);
    EXPECT_EQ(local->address, lamp.Streams()[0].from.address);
    EXPECT_EQ(local->port, lamp.Streams()[0].from.port);
}

TEST(NetPortTcp, ReadExactlyWithinOneDeadline)
{
    const std::string frame(40, 'f');
    struct ReadCase
    {
        const char*     name;
        PeerReply       how;
        unsigned int    timeout_ms;
        net_read_status status;
        // A range, because a read cut off by its deadline may have got anything from 0 to 39
        // bytes. The stalling and closing peers stop after 20 of the 40, so there both ends are
        // 20.
        int             min_count;
        int             max_count;
    };
    // Forty 1-byte pieces take at least 80 ms: each arrives well within 50 ms,
    // the whole frame does not.
    const ReadCase cases[] = {
        {"pieces", PeerReply::BytePieces, 5000, net_read_status::complete, 40, 40},
        {"pieces past the deadline", PeerReply::BytePieces, 50, net_read_status::timed_out, 0, 39},
        {"stall", PeerReply::Stall, 200, net_read_status::timed_out, 20, 20},
        {"close mid-frame", PeerReply::CloseMidFrame, 5000, net_read_status::closed, 20, 20},
    };
    for(const ReadCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TcpPeer lamp;
        // Set before "get" is written, as that request sets off the reply.
        lamp.Answer("get", frame, c.how);
        net_port port;
        ASSERT_TRUE(port.tcp_client(lamp.Address().c_str(), lamp.PortText().c_str()));
        ASSERT_TRUE(port.tcp_client_connect(BACKSTOP_MS));
        ASSERT_EQ(port.tcp_client_write("get", 3), 3);

        // Zeroed so that a count larger than what was really stored shows up as a mismatch with
        // the frame's 'f' bytes.
        char            buffer[64] = {};
        auto            start      = steady::now();
        net_read_result result     = port.tcp_read_exact(buffer, static_cast<int>(frame.size()), c.timeout_ms);
        EXPECT_EQ(result.status, c.status);
        EXPECT_GE(result.count, c.min_count);
        EXPECT_LE(result.count, c.max_count);
        // Bytes that came before a time-out or close are still handed over, from the start of the
        // buffer. With a count of 20 the first 20 must match.
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(result.count)), frame.substr(0, static_cast<size_t>(result.count)));
        if(c.status == net_read_status::timed_out)
        {
            // The deadline covers the whole call, and arriving pieces do not extend it. For 50 ms
            // the read has to end between 40 and 2050 ms.
            EXPECT_GE(MsSince(start), static_cast<long long>(c.timeout_ms) - 10);
            EXPECT_LT(MsSince(start), static_cast<long long>(c.timeout_ms) + 2000);
        }
    }

    char buffer[4];
    EXPECT_EQ(net_port().tcp_read_exact(buffer, 4, 100).status, net_read_status::failed);
}

TEST(NetPortTcp, ReadExactlyWaitsOnTheClockHelper)
{
    TcpPeer  lamp;
    net_port port;
    ASSERT_TRUE(port.tcp_client(lamp.Address().c_str(), lamp.PortText().c_str()));
    ASSERT_TRUE(port.tcp_client_connect(BACKSTOP_MS));
    char buffer[8];
    EXPECT_EQ(port.tcp_read_exact(buffer, -1, 100).status, net_read_status::failed);
    // Zero bytes are complete at once, although the lamp has sent nothing; a negative count is an
    // error.
    EXPECT_EQ(port.tcp_read_exact(buffer, 0, 100).status, net_read_status::complete);

    // A minute on a fake clock runs out at once.
    FakeClock clock;
    auto      start = steady::now();
    EXPECT_EQ(port.tcp_read_exact(buffer, sizeof(buffer), 60000).status, net_read_status::timed_out);
    EXPECT_LT(MsSince(start), 2000);
    // The fake clock has moved by the full minute while less than two real seconds went by, so the
    // wait goes through the replaceable clock. `start` comes from the real steady clock and is not
    // affected.
    EXPECT_GE(clock.ElapsedMs(), 60000);
}

namespace
{
// Counts the entries of /proc/self/fd, leaving out "." and "..". The descriptor opendir holds is
// in the count too, but equally in each call, so two results can be compared. Returns -1 if the
// directory cannot be opened.
int OpenDescriptors()
{
    int  count = 0;
    DIR* dir   = opendir("/proc/self/fd");
    if(dir == nullptr)
    {
        return -1;
    }
    while(const dirent* entry = readdir(dir))
    {
        count += entry->d_name[0] != '.';
    }
    closedir(dir);
    return count;
}
}

// Every kind of socket, and every accepted one, goes with its net_port.
TEST(NetPortDescriptors, SteadyOverCreateAndDestroyCycles)
{
    constexpr int CYCLES = 200;
    UdpPeer       udp_lamp;
    TcpPeer       tcp_lamp;
    const char*   udp_host = udp_lamp.Address().c_str();
    std::string   udp_service = udp_lamp.PortText();

    struct SocketKind
    {
        const char*                     name;
        // Opens its socket on a fresh net_port and returns whether that worked. It does not close
        // anything on that port; this is left to the port's destructor, which is what the test
        // measures.
        std::function<bool(net_port&)> open;
        size_t                          peer_streams = 0;    // connections the TCP peer sees per cycle
    };
    const SocketKind kinds[] = {
        {"udp client", [&](net_port& p) { return p.udp_client(udp_host, udp_service.c_str()); }},
        {"udp local port", [&](net_port& p) { return p.udp_client_local_port(udp_host, udp_service.c_str(), "0"); }},
        {"udp connected", [&](net_port& p) { return p.udp_connect(udp_host, udp_service.c_str()) && p.udp_write("x", 1) == 1; }},
        {"tcp client", [&](net_port& p) {
             return p.tcp_client(tcp_lamp.Address().c_str(), tcp_lamp.PortText().c_str()) && p.tcp_client_connect(1000);
         }, 1},
        {"tcp server and accepted", [&](net_port& p) {
             // The 2 second time-out bounds the accept, so accepted.get() returns even if the
             // client does not get through.
             if(!p.tcp_server("0") || p.set_receive_timeout(2, 0) != 0)
             {
                 return false;
             }
             // The server listens from its first accept on.
             auto     accepted = std::async(std::launch::async, [&] { return *p.tcp_server_listen(); });
             net_port client;
             bool     connected = client.tcp_client("127.0.0.1", std::to_string(p.local_endpoint()->port).c_str());
             // Until the other thread has reached its accept the connect is refused, so it is
             // tried up to 100 times with 1 ms between.
             for(int tries = 0; connected && tries < 100 && !client.tcp_client_connect(1000); tries++)
             {
                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
             }
             return accepted.get() >= 0 && client.connected;
         }},
    };
    for(const SocketKind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        // Taken with both lamps already running, so their own descriptors are part of the
        // baseline.
        int          before         = OpenDescriptors();
        // The peer's list keeps growing, so connections are counted from here: 200 more for the
        // TCP client kind, none for the others.
        const size_t streams_before = tcp_lamp.Streams().size();
        ASSERT_GT(before, 0);
        for(int i = 0; i < CYCLES; i++)
        {
            net_port port;
            ASSERT_TRUE(kind.open(port)) << "cycle " << i;
        }
        // The TCP peer closes its ends as it sees each connection go; one
        // still in its listen backlog holds no descriptor yet, so the count
        // is only final once the peer has taken and closed every stream.
        auto tcp_peer_done = [&] {
            std::vector<TcpPeer::Stream> streams = tcp_lamp.Streams();
            return streams.size() == streams_before + kind.peer_streams * CYCLES
                && std::all_of(streams.begin(), streams.end(), [](const TcpPeer::Stream& s) { return s.closed; });
        };
        // Polls because the peer closes its ends on its own time. The count has to come back to
        // exactly `before`, so one descriptor leaked per cycle would leave it 200 too high.
        EXPECT_TRUE(WaitUntil([&] { return tcp_peer_done() && OpenDescriptors() == before; }))
            << OpenDescriptors() << " open, " << before << " before";
    }
}
