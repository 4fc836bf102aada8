/*
 * Tests the mDNS search for panels in three layers: the bytes of the query, the parsing of
 * answers, and a whole scan. Small builders assemble DNS messages in wire format, so that a case
 * can also state wrong counts, lengths or pointers. The interface filter is tested with made-up
 * address entries. The scan runs in its own network namespace against a forked responder, which
 * checks the query and reports its verdict through its exit code.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "Controllers/NanoleafController/NanoleafMdns.h"
#include "NetnsChild.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// DNS numbers are big-endian: 0x1194 is written as 11 94.
void Put16(Bytes& out, unsigned int v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

Bytes Header(unsigned int questions, unsigned int answers, unsigned int authority, unsigned int additional)
{
    // ID 0 and flags 0x8400, an authoritative response. The counts are written as given and may
    // disagree with the records that follow.
    Bytes out = {0, 0, 0x84, 0};
    Put16(out, questions);
    Put16(out, answers);
    Put16(out, authority);
    Put16(out, additional);
    return out;
}

Bytes Name(std::initializer_list<const char*> labels)
{
    // Each label is preceded by its length and a zero byte ends the name: {"shapes", "local"}
    // becomes 06 shapes 05 local 00, 14 bytes.
    Bytes out;
    for(const char* label : labels)
    {
        out.push_back(uint8_t(std::strlen(label)));
        out.insert(out.end(), label, label + std::strlen(label));
    }
    out.push_back(0);
    return out;
}

Bytes Record(const Bytes& name, unsigned int type, const Bytes& data, int stated_length = -1)
{
    // The owner is passed in wire form, so it can also be a compression pointer. Class IN and a
    // TTL of 4500 seconds are fixed; a `stated_length` of zero or more replaces the true data
    // length to build broken records.
    Bytes out = name;
    Put16(out, type);
    Put16(out, 1);
    out.insert(out.end(), {0, 0, 0x11, 0x94});
    Put16(out, stated_length < 0 ? unsigned(data.size()) : unsigned(stated_length));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for(const Bytes& part : parts)
    {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Constants in one source file are initialised from top to bottom, so the names must stay above
// the records built from them.
const Bytes SERVICE  = Name({"_nanoleafapi", "_tcp", "local"});
const Bytes INSTANCE = Name({"Shapes 1A2B", "_nanoleafapi", "_tcp", "local"});
const Bytes HOST     = Name({"shapes", "local"});
const Bytes PTR      = Record(SERVICE, 12, INSTANCE);
// SRV data is priority, weight and port before the host name; 0x1F90 is port 8080.
const Bytes SRV      = Record(INSTANCE, 33, Cat({{0, 0, 0, 0, 0x1F, 0x90}, HOST}));
// A TXT string carries its own length: 5 for "id=42".
const Bytes TXT      = Record(INSTANCE, 16, {5, 'i', 'd', '=', '4', '2'});
Bytes       A(uint8_t last) { return Record(HOST, 1, {192, 168, 1, last}); }

std::vector<std::string> Parse(const Bytes& datagram)
{
    // Addresses are kept in the order of the callbacks, which lets the cases check order and
    // duplicates.
    std::vector<std::string> found;
    ParseMdnsDatagram(datagram.data(), datagram.size(), [&](const std::string& address) { found.push_back(address); });
    return found;
}

TEST(NanoleafMdnsTest, QueryIsTheFortyOneBytesOfOnePtrQuestion)
{
    // 12 header bytes, 25 for the name and 4 for type and class make 41. Type 0x0C is PTR; the top
    // bit of class 0x8001 asks for a unicast reply.
    const Bytes expected = Cat({{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, SERVICE, {0x00, 0x0C, 0x80, 0x01}});
    ASSERT_EQ(expected.size(), 41u);
    EXPECT_EQ(BuildMdnsQuery(NANOLEAF_MDNS_SERVICE, 0), expected);
    EXPECT_EQ(BuildMdnsQuery("_nanoleafapi._tcp.local", 0), expected);
    // An empty label would be written as a zero length and end the name early, so the builder
    // returns nothing instead.
    EXPECT_TRUE(BuildMdnsQuery("a..b", 0).empty());
}

struct DatagramCase
{
    const char*              label;
    Bytes                    datagram;
    std::vector<std::string> reports;
};

class NanoleafMdnsParseTest : public ::testing::TestWithParam<DatagramCase>
{
};

TEST_P(NanoleafMdnsParseTest, ReportsTheAddressRecords)
{
    EXPECT_EQ(Parse(GetParam().datagram), GetParam().reports);
}

// An address record whose owner is a chain of `steps` compression pointers
// ending at the label "x" of the question; the chain sits in a TXT record.
Bytes PointerChain(int steps)
{
    // The question name "x" sits at offset 12, right behind the header.
    const Bytes start      = Cat({Header(1, 2, 0, 0), {1, 'x', 0}, {0, 12, 0, 1}});
    // `start` is 19 bytes; the TXT record adds a 2-byte owner and 10 bytes of type, class, TTL and
    // length, so its data begins at offset 31.
    const std::size_t data = start.size() + 2 + 10;
    Bytes chain;
    std::size_t previous = 12;
    // The first pointer leads to offset 12 and each later one to the pointer before it. For three
    // steps the data holds two, at 31 and 33, and the owner of the address record is the third:
    // 33, 31, 12.
    for(int i = 0; i < steps - 1; i++)
    {
        chain.insert(chain.end(), {uint8_t(0xC0 | (previous >> 8)), uint8_t(previous)});
        previous = data + 2 * std::size_t(i);
    }
    const Bytes owner = {uint8_t(0xC0 | (previous >> 8)), uint8_t(previous)};
    return Cat({start, Record({0xC0, 12}, 16, chain), Record(owner, 1, {10, 0, 0, 1})});
}

Bytes ManyLabels(int count)
{
    // One-letter labels keep the name short: 65 of them take 131 bytes, well below the 255 DNS
    // allows, so it is the number of labels that decides the case.
    Bytes name;
    for(int i = 0; i < count; i++)
    {
        name.insert(name.end(), {1, 'a'});
    }
    name.push_back(0);
    return Cat({Header(1, 1, 0, 0), name, {0, 12, 0, 1}, A(1)});
}

// The pointer at offset 12 leads to offset 12, so a parser without a step limit would never
// finish.
const Bytes SELF_POINTER = Cat({Header(1, 1, 0, 0), {0xC0, 12}, {0, 12, 0, 1}, A(1)});

// A broken datagram still yields the addresses read before the damage: the record that states 40
// data bytes but holds 4 costs itself and those behind it, not A(1). Records of other types, or
// type A with a length other than 4, are passed over and reading goes on. The limits are tested on
// both sides: 64 labels and 16 pointer steps are accepted, one more of either loses the address.
// Pointer C3 FF means offset 1023, far outside its datagram.
INSTANTIATE_TEST_SUITE_P(
    Datagrams, NanoleafMdnsParseTest,
    ::testing::Values(
        DatagramCase{"PtrSrvTxtAndA", Cat({Header(0, 4, 0, 0), PTR, SRV, TXT, A(20)}), {"192.168.1.20"}},
        DatagramCase{"AOnlyInAdditional", Cat({Header(0, 1, 0, 1), PTR, A(20)}), {"192.168.1.20"}},
        DatagramCase{"AfterAQuestion", Cat({Header(1, 1, 0, 0), SERVICE, {0, 12, 0, 1}, A(3)}), {"192.168.1.3"}},
        DatagramCase{"TwoA", Cat({Header(0, 2, 0, 0), A(20), A(21)}), {"192.168.1.20", "192.168.1.21"}},
        DatagramCase{"RecordPastTheEnd", Cat({Header(0, 3, 0, 1), A(1), Record(HOST, 1, {192, 168, 1, 2}, 40), A(3), A(4)}),
                     {"192.168.1.1"}},
        DatagramCase{"CountsBeyondTheData", Cat({Header(0, 5, 0, 1), A(1)}), {"192.168.1.1"}},
        DatagramCase{"AaaaAndOddLengthsIgnored",
                     Cat({Header(0, 3, 0, 0), Record(HOST, 28, Bytes(16, 1)), Record(HOST, 1, {1, 2, 3, 4, 5}), A(9)}),
                     {"192.168.1.9"}},
        DatagramCase{"SelfPointingQuestion", SELF_POINTER, {}},
        DatagramCase{"ShortHeader", Bytes{0, 0, 0x84, 0, 0, 0, 0, 1, 0, 0, 0}, {}},
        DatagramCase{"SixtyFourLabels", ManyLabels(64), {"192.168.1.1"}},
        DatagramCase{"SixtyFiveLabels", ManyLabels(65), {}},
        DatagramCase{"SixteenStepChain", PointerChain(16), {"10.0.0.1"}},
        DatagramCase{"SeventeenStepChain", PointerChain(17), {}},
        DatagramCase{"PointerOutsideTheDatagram", Cat({Header(0, 1, 0, 0), Record({0xC3, 0xFF}, 1, {1, 1, 1, 1})}), {}},
        DatagramCase{"LabelPastTheEnd", Cat({Header(1, 0, 0, 0), {9, 'a'}}), {}}),
    [](const ::testing::TestParamInfo<DatagramCase>& info) { return std::string(info.param.label); });

MdnsInterfaceAddress Address(const char* name, unsigned int flags, const char* text, bool preferred = true)
{
    MdnsInterfaceAddress entry;
    entry.interface      = name;
    entry.index          = 2;
    entry.flags          = flags;
    entry.ipv6_preferred = preferred;
    // A colon occurs only in IPv6 text, so it decides the address family.
    if(std::strchr(text, ':'))
    {
        auto& a      = reinterpret_cast<sockaddr_in6&>(entry.address);
        a.sin6_family = AF_INET6;
        inet_pton(AF_INET6, text, &a.sin6_addr);
    }
    else
    {
        auto& a      = reinterpret_cast<sockaddr_in&>(entry.address);
        a.sin_family = AF_INET;
        inet_pton(AF_INET, text, &a.sin_addr);
    }
    return entry;
}

TEST(NanoleafMdnsTest, UsableAddressesFollowTheAdapterFilters)
{
    // Both flags are needed: eth1 is up but not running and is dropped.
    constexpr unsigned int UP = IFF_UP | IFF_RUNNING;
    const std::vector<MdnsInterfaceAddress> all = {
        Address("eth0", UP, "192.168.1.5"),       Address("eth1", IFF_UP, "192.168.2.5"),
        Address("lo", UP | IFF_LOOPBACK, "127.0.0.1"), Address("lo", UP | IFF_LOOPBACK, "127.0.0.2"),
        Address("eth0", UP, "fe80::1"),           Address("eth0", UP, "fe80::2", false),
        Address("lo", UP, "::1"),                 Address("eth0", UP, "::ffff:127.0.0.1"),
        Address("teredo", UP, "10.9.9.9"),        Address("wlan0", UP, "10.0.0.7"),
    };
    std::vector<std::string> kept;
    for(const MdnsInterfaceAddress& entry : UsableMdnsAddresses(all, 32))
    {
        char text[INET6_ADDRSTRLEN] = {};
        // inet_ntop wants the bare address, which lies at a different place in each of the two
        // socket structures.
        const void* raw = entry.address.ss_family == AF_INET
                              ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in&>(entry.address).sin_addr)
                              : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6&>(entry.address).sin6_addr);
        inet_ntop(entry.address.ss_family, raw, text, sizeof(text));
        kept.push_back(text);
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"192.168.1.5", "127.0.0.2", "fe80::1", "10.0.0.7"}));
    // The second argument caps the number of addresses returned.
    EXPECT_EQ(UsableMdnsAddresses(all, 2).size(), 2u);
}

TEST(NanoleafMdnsTest, NoUsableAddressEndsAtOnce)
{
    MdnsScanOptions options;
    // The filter drops this sole entry, so the scan has no address left to send from and returns
    // 0.
    options.addresses = []() { return std::vector<MdnsInterfaceAddress>{Address("lo", IFF_UP | IFF_RUNNING, "127.0.0.1")}; };
    int reports       = 0;
    EXPECT_EQ(RunMdnsScan(options, [&](const std::string&) { reports++; }), 0u);
    EXPECT_EQ(reports, 0);
}

// A responder process on lo: answers the first query it receives with an
// address record, and exits 0 when that query was the expected 41 bytes.
pid_t StartResponder(const Bytes& reply)
{
    // The pipe signals readiness. The caller gets the process ID only after the child has bound
    // its port and joined the group; a query sent earlier would find nobody listening.
    int ready[2];
    if(pipe(ready) != 0)
    {
        return -1;
    }
    pid_t pid = fork();
    if(pid != 0)
    {
        // The parent must close its write end first, or the read below would wait forever for a
        // child that died. With it closed, a failed fork or an early exit makes read return 0 and
        // the result -1.
        close(ready[1]);
        char byte = 0;
        if(read(ready[0], &byte, 1) != 1)
        {
            pid = -1;
        }
        close(ready[0]);
        return pid;
    }
    close(ready[0]);
    int fd  = socket(AF_INET, SOCK_DGRAM, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port   = htons(5353);
    ip_mreqn group{};
    group.imr_multiaddr.s_addr = inet_addr("224.0.0.251");
    group.imr_ifindex          = int(if_nametoindex("lo"));
    if(bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
       setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof(group)) != 0 || write(ready[1], "r", 1) != 1)
    {
        // _exit leaves without running the exit handlers inherited from the test process. Each
        // failure has its own code: 2 for setup, 3 for no query, 4 for a wrong one.
        _exit(2);
    }
    pollfd wait = {fd, POLLIN, 0};
    // The wait is limited to five seconds so that the waitpid in the test cannot hang if no query
    // comes.
    if(poll(&wait, 1, 5000) != 1)
    {
        _exit(3);
    }
    uint8_t     query[2048];
    sockaddr_in from{};
    socklen_t   from_length = sizeof(from);
    ssize_t     n = recvfrom(fd, query, sizeof(query), 0, reinterpret_cast<sockaddr*>(&from), &from_length);
    const Bytes expected    = BuildMdnsQuery(NANOLEAF_MDNS_SERVICE, 0);
    // Besides the bytes, the sender must be the interface address handed to the scanner, and its
    // port must be other than 5353.
    const bool  good        = n == ssize_t(expected.size()) && std::memcmp(query, expected.data(), expected.size()) == 0 &&
                      from.sin_addr.s_addr == inet_addr("127.0.0.2") && from.sin_port != htons(5353);
    // The reply goes straight back to the sender, and is sent even after a wrong query, so that
    // fault shows up in the exit code.
    sendto(fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), from_length);
    // An oversized datagram is dropped whole by the scanner.
    Bytes big = Cat({Header(0, 1, 0, 0), A(99), Bytes(2100, 0)});
    sendto(fd, big.data(), big.size(), 0, reinterpret_cast<sockaddr*>(&from), from_length);
    _exit(good ? 0 : 4);
}

TEST(NanoleafMdnsTest, ScanInANetworkNamespaceReportsTheResponder)
{
    RunInNetworkNamespace([]() {
        pid_t responder = StartResponder(Cat({Header(0, 4, 0, 0), PTR, SRV, TXT, A(20)}));
        ASSERT_GT(responder, 0);
        MdnsScanOptions options;
        options.quiet_ms  = 500;
        options.addresses = []() {
            MdnsInterfaceAddress lo = Address("lo", IFF_UP | IFF_RUNNING | IFF_LOOPBACK, "127.0.0.2");
            // The index set by Address() is only a placeholder; the scan needs the real index of
            // lo in this namespace.
            lo.index                = if_nametoindex("lo");
            return std::vector<MdnsInterfaceAddress>{lo};
        };
        std::vector<std::string> found;
        EXPECT_EQ(RunMdnsScan(options, [&](const std::string& address) { found.push_back(address); }), 1u);
        int status = -1;
        // Collects the child and its verdict. Waiting before the scan would block until the
        // responder ran out of time.
        waitpid(responder, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(found, std::vector<std::string>{"192.168.1.20"});
    });
}
} // namespace
