// The loopback peer kit: each part shown once, as later family tests use it.
#include "HttpFake.h"
#include "LoopbackAddress.h"
#include "LoopbackPeer.h"
#include "NetnsChild.h"
#include "PcapFile.h"
#include "PortHolder.h"
#include "TempConfigDir.h"
#include "net_port.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// Takes 254 addresses in a row, as many as a range with one changing last byte holds without 0 and
// 255, so a generator that starts over too soon shows up as a repeat in the set.
TEST(LoopbackAddress, FreshAddressesThatFixedPortsCanShare)
{
    std::set<std::string> seen;
    for(int i = 0; i < 254; i++)
    {
        std::string address = LoopbackAddress();
        in_addr     parsed{};
        ASSERT_EQ(inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
        uint32_t host = ntohl(parsed.s_addr);
        EXPECT_EQ(host >> 24, 127u) << address;
        EXPECT_NE(host, INADDR_LOOPBACK) << address;
        EXPECT_NE(host & 0xff, 0u) << address;
        EXPECT_NE(host & 0xff, 255u) << address;
        EXPECT_TRUE(seen.insert(address).second) << address << " handed out twice";
    }

    // A fixed device port on two fresh addresses, and the clash on one.
    constexpr uint16_t DEVICE_PORT = 38899;
    // Both peers bind the same port at once, which works only if each gets an address of its own.
    // The third one below names the first's address and must fail to bind.
    UdpPeer            first(DEVICE_PORT), second(DEVICE_PORT);
    ASSERT_BOUND(&first, &second);
    EXPECT_FALSE(UdpPeer(DEVICE_PORT, first.Address()).Bound());
}

// A socket of this process is the test's own; a copy that only a process
// outside it keeps is named with that process.
TEST(PortHeldElsewhere, NamesAnotherProcessButNotThisOne)
{
    const std::string address = LoopbackAddress();
    // A UDP port whose TCP port no other process holds either: this process
    // keeps the TCP one bound on every address while the test looks.
    int      fd     = -1;
    int      tcp_fd = -1;
    uint16_t port   = 0;
    // Each round lets the kernel pick a free UDP port, then tries the same number for TCP. When
    // that is taken the round's UDP socket is closed and a new port drawn, 20 times at most.
    for(int attempt = 0; attempt < 20 && tcp_fd < 0; attempt++)
    {
        if(fd >= 0)
        {
            close(fd);
        }
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in own{};
        own.sin_family = AF_INET;
        inet_pton(AF_INET, address.c_str(), &own.sin_addr);
        socklen_t length = sizeof(own);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof(own)), 0);
        // The bind asked for port 0, so the number the kernel chose has to be read back.
        ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&own), &length), 0);
        port = ntohs(own.sin_port);
        // The address stays zero, which is INADDR_ANY, so this bind clashes with a holder of the
        // port on any local address. The port is copied in network order and needs no htons.
        sockaddr_in every{};
        every.sin_family = AF_INET;
        every.sin_port   = own.sin_port;
        tcp_fd           = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if(bind(tcp_fd, reinterpret_cast<sockaddr*>(&every), sizeof(every)) != 0)
        {
            close(tcp_fd);
            tcp_fd = -1;
        }
    }
    ASSERT_GE(tcp_fd, 0) << "no UDP port of " << address << " whose TCP port was free";
    // Only this process holds the socket so far, so there is nobody to name. The same question
    // must give a name once a forked copy is the last one.
    EXPECT_EQ(PortHeldElsewhere(PortKind::Udp, port), std::nullopt);

    // A grandchild is no child of this process: it keeps the socket for at most 20 s.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The child in the middle exits at once and is reaped below, which leaves the grandchild on
    // its own. Both sockets are inherited although they are SOCK_CLOEXEC, since that flag acts on
    // exec, not on fork.
    pid_t child = fork();
    if(child == 0)
    {
        if(fork() == 0)
        {
            // With its TCP copy gone the grandchild holds just the UDP socket, which is why the
            // TCP question below must find no other holder.
            close(tcp_fd);
            pid_t self = getpid();
            (void)!write(ready[1], &self, sizeof(self));
            sleep(20);
        }
        _exit(0);
    }
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    pid_t holder = 0;
    // This process knows only the middle child's pid, so the grandchild sends its own. The read
    // also waits until the grandchild has closed its TCP copy, as it writes after that.
    ASSERT_EQ(read(ready[0], &holder, sizeof(holder)), static_cast<ssize_t>(sizeof(holder)));
    close(ready[0]);
    close(ready[1]);
    // From here the grandchild's copy is the only one that keeps the UDP port bound.
    close(fd);

    std::optional<std::string> held = PortHeldElsewhere(PortKind::Udp, port);
    std::optional<std::string> tcp  = PortHeldElsewhere(PortKind::Tcp, port);
    std::optional<std::string> other = PortHeldElsewhere(PortKind::Udp, port, LoopbackAddress());
    // The three answers are taken first, while the holder lives, and the clean-up comes before the
    // first ASSERT on them, which would return and leave the grandchild sleeping.
    kill(holder, SIGKILL);
    close(tcp_fd);
    ASSERT_TRUE(held);
    // rfind with position 0 matches only at the start, so the text after the bracket, which
    // describes the process, is left open.
    EXPECT_EQ(held->rfind("port " + std::to_string(port) + "/udp is held by process " + std::to_string(holder) + " (", 0), 0u)
        << *held;
    EXPECT_EQ(tcp, std::nullopt);
    // A bind to another address of its own does not clash with it.
    EXPECT_EQ(other, std::nullopt);
}

TEST(UdpPeer, AnswersTheSenderAsScripted)
{
    struct ReplyCase
    {
        PeerReply                how;
        std::vector<std::string> arrives;
    };
    // The same four-byte answer in each manner: whole, as four datagrams of one byte, not at all,
    // and cut off after its first half.
    const ReplyCase cases[] = {
        {PeerReply::Whole, {"pong"}},
        {PeerReply::BytePieces, {"p", "o", "n", "g"}},
        {PeerReply::Stall, {}},
        {PeerReply::CloseMidFrame, {"po"}},
    };
    for(const ReplyCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.how));
        UdpPeer lamp;
        ASSERT_BOUND(&lamp);
        lamp.Answer("ping", "pong", c.how);
        net_port port;
        ASSERT_TRUE(port.udp_connect(lamp.Address().c_str(), lamp.PortText().c_str()));
        // The read loop ends when udp_listen returns a negative value. In the Stall case no
        // datagram comes, so the time-out is what ends it.
        ASSERT_EQ(port.set_receive_timeout(0, 300000), 0);
        ASSERT_EQ(port.udp_write("ping", 4), 4);

        std::vector<std::string> arrived;
        char                     buffer[16];
        // No case expects more than four datagrams. The limit of 8 lets surplus ones show as a
        // mismatch but stops a peer that never ends.
        for(int n; arrived.size() < 8 && (n = port.udp_listen(buffer, sizeof(buffer))) >= 0;)
        {
            arrived.emplace_back(buffer, static_cast<size_t>(n));
        }
        EXPECT_EQ(arrived, c.arrives);
        ASSERT_EQ(lamp.Received().size(), 1u);
        EXPECT_EQ(lamp.Received()[0].bytes, "ping");
        EXPECT_EQ(lamp.Received()[0].from.port, port.local_endpoint()->port);
    }
}

TEST(TcpPeer, RecordsEachStreamAndAnswersEachConnection)
{
    constexpr uint16_t DEVICE_PORT = 55443;
    TcpPeer            lamp(DEVICE_PORT);
    ASSERT_BOUND(&lamp);
    EXPECT_EQ(lamp.Port(), DEVICE_PORT);
    // The empty request makes this a greeting: the first client reads it without having written
    // anything.
    lamp.Answer("", "hello\n");
    lamp.Answer("get\n", "state\n");

    net_port first, second;
    for(net_port* port : {&first, &second})
    {
        ASSERT_TRUE(port->tcp_client(lamp.Address().c_str(), lamp.PortText().c_str()));
        ASSERT_TRUE(port->tcp_client_connect(1000));
    }
    ASSERT_TRUE(lamp.WaitForStreams(2));
    char buffer[16] = {};
    EXPECT_EQ(first.tcp_read_exact(buffer, 6, 2000).status, net_read_status::complete);
    EXPECT_EQ(std::string(buffer, 6), "hello\n");

    // The greeting went to the first connection; the second gets the answer.
    ASSERT_EQ(second.tcp_client_write("ge", 2), 2);
    ASSERT_EQ(second.tcp_client_write("t\n", 2), 2);
    EXPECT_EQ(second.tcp_read_exact(buffer, 6, 2000).status, net_read_status::complete);
    EXPECT_EQ(std::string(buffer, 6), "state\n");

    // Read before tcp_close, while the connection still has a local endpoint to compare with the
    // recorded sender.
    uint16_t second_port = second.local_endpoint().value_or(net_endpoint{}).port;
    second.tcp_close();
    ASSERT_TRUE(lamp.WaitForClosed());
    std::vector<TcpPeer::Stream> streams = lamp.Streams();
    EXPECT_EQ(streams[0].bytes, "");
    EXPECT_FALSE(streams[0].closed);
    EXPECT_EQ(streams[1].bytes, "get\n");
    EXPECT_EQ(streams[1].from.port, second_port);
}

TEST(HttpFake, RecordsRequestsAndAnswersFromRoutes)
{
    HttpFake panel;
    ASSERT_TRUE(panel.Running());
    panel.Route("GET", "/api/v1/state", {200, R"({"on":true})", "application/json"});
    panel.Route("PUT", "/api/v1/state", {204, "", "text/plain"});

    httplib::Client client(panel.Address(), panel.Port());
    client.set_connection_timeout(2);
    client.set_read_timeout(2);
    httplib::Result got = client.Get("/api/v1/state", {{"X-Auth", "t0k3n"}});
    // A Result is false only when no response arrived. It must be checked before it is
    // dereferenced, and an error status such as 404 still counts as a response.
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, R"({"on":true})");
    EXPECT_EQ(got->get_header_value("Content-Type"), "application/json");

    httplib::Result put = client.Put("/api/v1/state", R"({"on":false})", "application/json");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 204);
    httplib::Result missing = client.Delete("/nothing");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);

    // The request without a route was answered with 404 but is recorded too, so three entries must
    // be there before they are indexed.
    ASSERT_TRUE(panel.WaitForRequests(3));
    std::vector<HttpFake::Request> requests = panel.Requests();
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/api/v1/state");
    auto header = requests[0].headers.find("X-Auth");
    ASSERT_NE(header, requests[0].headers.end());
    EXPECT_EQ(header->second, "t0k3n");
    EXPECT_EQ(requests[1].method, "PUT");
    EXPECT_EQ(requests[1].body, R"({"on":false})");
    EXPECT_EQ(requests[2].path, "/nothing");
}

TEST(NetnsChild, MulticastStaysInTheNamespace)
{
    RunInNetworkNamespace([] {
        const char*        GROUP = "239.255.0.1";
        constexpr uint16_t PORT  = 5568;
        int                fd    = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port   = htons(PORT);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof(any)), 0);
        ip_mreq join{};
        inet_pton(AF_INET, GROUP, &join.imr_multiaddr);
        join.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof(join)), 0);

        // The sender finds the group through the namespace's route on lo.
        net_port sender(GROUP, std::to_string(PORT).c_str());
        // Sender and receiver share one thread. That works because the datagram waits in the
        // receiver's socket buffer until recv is called.
        EXPECT_EQ(sender.udp_write("universe", 8), 8);
        timeval wait{2, 0};
        // A datagram that never comes then gives -1 after two seconds instead of blocking until
        // the parent's time-out.
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        char buffer[16];
        EXPECT_EQ(recv(fd, buffer, sizeof(buffer), 0), 8);
        close(fd);
    });
}

namespace
{
void ExitWithThree()
{
    // The body ends the process itself, past the child's own reporting. Status 3 is neither
    // success nor the skip status, so the parent reports a plain failure with an empty report.
    RunInNetworkNamespace([] { _exit(3); });
}

void DieOfSignal()
{
    // SIGKILL cannot be caught, so no report is written and the parent has only the wait status to
    // go by.
    RunInNetworkNamespace([] { raise(SIGKILL); });
}

void FailAnExpectation()
{
    RunInNetworkNamespace([] { EXPECT_EQ(1 + 1, 3) << "inside"; });
}
}

TEST(NetnsChild, ChildFailuresReachTheParent)
{
    // A refused namespace would skip instead of fail, and each check below needs exactly one
    // non-fatal failure with the given text.
    if(!NetworkNamespacesAvailable())
    {
        GTEST_SKIP() << "network namespaces are refused here";
    }
    EXPECT_NONFATAL_FAILURE(ExitWithThree(), "failed with status 3");
    EXPECT_NONFATAL_FAILURE(DieOfSignal(), "died of signal 9");
    EXPECT_NONFATAL_FAILURE(FailAnExpectation(), "inside");
}

// A tshark run past its time-out is told apart from one that failed, so a
// test skips only for the first.
TEST(PcapFile, RunTsharkTellsARunPastItsTimeFromAFailedOne)
{
    TempConfigDir     dir;
    const std::string capture = dir.File("empty.pcap").string();
    ASSERT_TRUE(WritePcap(capture, {}));
    const char* const old_path = std::getenv("PATH");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    const std::string kept     = old_path ? old_path : "";
    LetGo             restore{[&] { ::setenv("PATH", kept.c_str(), 1); }};
    // The temporary directory comes first so that the script there wins over an installed tshark.
    // The old entries stay, as the script needs sleep from them.
    ASSERT_EQ(::setenv("PATH", (dir.Path().string() + ":" + kept).c_str(), 1), 0);
    const struct
    {
        const char*                what;
        const char*                script;
        // The exec makes sleep take the shell's place, so ending the one started process ends the
        // sleep as well. Its 60 s are far past the 300 ms allowed.
        int                        timeout_ms;
        std::optional<std::string> output;
        bool                       timed_out;
    } cases[] = {
        {"answers", "echo decoded", TSHARK_TIMEOUT_MS, "decoded\n", false},
        {"fails", "echo partial; exit 2", TSHARK_TIMEOUT_MS, std::nullopt, false},
        {"does not answer in time", "exec sleep 60", 300, std::nullopt, true},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::filesystem::path fake = dir.File("tshark");
        dir.WriteFile("tshark", std::string("#!/bin/sh\n") + c.script + "\n");
        std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
        ASSERT_EQ(TsharkPath(), std::optional<std::string>(fake.string()));
        const TsharkRun run = RunTshark(capture, {}, c.timeout_ms);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.timed_out, c.timed_out);
    }
}

TEST(PcapFile, TsharkReadsBackWhatAPeerReceived)
{
    if(!TsharkPath())
    {
        GTEST_SKIP() << "tshark is not installed";
    }
    UdpPeer  lamp;
    net_port port(lamp.Address().c_str(), lamp.PortText().c_str());
    ASSERT_EQ(port.udp_write("\x01\x02\x03\x04\x05", 5), 5);
    // The capture is built from what the peer has recorded, so the datagram has to be in before
    // PcapOf runs.
    ASSERT_TRUE(lamp.WaitForDatagrams(1));

    TempConfigDir dir;
    std::string   capture = dir.File("lamp.pcap").string();
    ASSERT_TRUE(WritePcap(capture, PcapOf(lamp)));
    const UdpPeer::Datagram got = lamp.Received()[0];
    const std::string       big = dir.File("big.pcap").string();
    EXPECT_FALSE(WritePcap(big, {{got.from, got.from, std::string(70000, 'x')}}));
    // The largest datagram and segment an IPv4 packet holds, and one byte more.
    EXPECT_TRUE(WritePcap(big, {{got.from, got.from, std::string(65507, 'x')}}));
    // An IPv4 packet holds 65535 bytes at most: less 20 for the IP header and 8 for UDP leaves
    // 65507.
    EXPECT_FALSE(WritePcap(big, {{got.from, got.from, std::string(65508, 'x')}}));
    // The last field makes it a TCP segment, whose header takes 20 bytes: 65535 - 20 - 20 = 65495.
    EXPECT_TRUE(WritePcap(big, {{got.from, got.from, std::string(65495, 'x'), true}}));
    EXPECT_FALSE(WritePcap(big, {{got.from, got.from, std::string(65496, 'x'), true}}));

    const TsharkRun run = RunTshark(
        capture, {"-T", "fields", "-e", "ip.dst", "-e", "udp.srcport", "-e", "udp.dstport", "-e", "udp.length", "-e", "data.len"});
    SKIP_IF_TSHARK_TIMED_OUT(run);
    ASSERT_TRUE(run.output);
    // The UDP length counts its header, so five bytes of data give 8 + 5 = 13, and data.len gives
    // the 5 alone.
    EXPECT_EQ(*run.output, lamp.Address() + "\t" + std::to_string(got.from.port) + "\t" + lamp.PortText() + "\t13\t5\n");
}
