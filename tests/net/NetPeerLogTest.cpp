#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>

#include "ManualClock.h"
#include "NetPeerLog.h"

namespace
{
sockaddr_storage Address(const char* text)
{
    sockaddr_storage s{};
    if(inet_pton(AF_INET, text, &reinterpret_cast<sockaddr_in*>(&s)->sin_addr) == 1)
    {
        s.ss_family = AF_INET;
    }
    else if(inet_pton(AF_INET6, text, &reinterpret_cast<sockaddr_in6*>(&s)->sin6_addr) == 1)
    {
        s.ss_family = AF_INET6;
    }
    return s;
}

// One event in full, then a count at most once a minute.
const NetPeerLog::Kind ONE_IN_FULL = {"kind", "events", 2, 1, std::chrono::minutes(1)};

std::string Peer(std::size_t n)
{
    return "peer " + std::to_string(n);
}

class NetPeerLogTest : public ::testing::Test
{
protected:
    void SetUp() override { Clock::SetSource(&clock); }
    void TearDown() override { Clock::SetSource(nullptr); }

    // Counts one event of `peer` and returns what came owed with it.
    std::vector<NetPeerLog::Owed> Count(NetPeerLog& log, const std::string& peer)
    {
        std::vector<NetPeerLog::Owed> owed;
        log.Count(peer, "address of " + peer, ONE_IN_FULL, owed);
        return owed;
    }

    ManualClock clock;
};
}

TEST(NetPeerKeyTest, LoopbackPeersByOwnerRemoteIPv6ByNetwork)
{
    struct Row
    {
        const char*          address;
        bool                 loopback;
        std::optional<uid_t> owner;
        const char*          key;
    };
    const Row rows[] = {
        {"127.0.0.1", true, 4101, "uid 4101"},
        {"::1", true, 0, "uid 0"},
        // Whatever loopback source a user picks, one key while its owner is not known.
        {"127.0.0.1", true, std::nullopt, NET_UNKNOWN_LOCAL_PEER},
        {"127.91.7.200", true, std::nullopt, NET_UNKNOWN_LOCAL_PEER},
        {"::1", true, std::nullopt, NET_UNKNOWN_LOCAL_PEER},
        {"::ffff:127.3.2.1", false, std::nullopt, NET_UNKNOWN_LOCAL_PEER},
        {"192.0.2.7", false, std::nullopt, "192.0.2.7"},
        {"::ffff:192.0.2.7", false, std::nullopt, "::ffff:192.0.2.7"},
        // One host holds a whole /64.
        {"2001:db8:1:2::5", false, std::nullopt, "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ffff:ffff:ffff:ffff", false, std::nullopt, "2001:db8:1:2::/64"},
        {"2001:db8:1:3::5", false, std::nullopt, "2001:db8:1:3::/64"},
    };
    for(const Row& row : rows)
    {
        EXPECT_EQ(NetPeerKey(Address(row.address), row.loopback, row.owner), row.key) << row.address;
    }
}

// Past the bound the peer seen longest ago goes, and what it still owed comes
// with the event that pushed it out; a peer seen again is the newest.
TEST_F(NetPeerLogTest, ThePeerSeenLongestAgoGoesWithWhatItOwed)
{
    NetPeerLog log;
    for(std::size_t n = 0; n < NET_SERVER_LOGGED_PEERS; n++)
    {
        // The first in full, the second owed.
        EXPECT_TRUE(Count(log, Peer(n)).empty());
        EXPECT_TRUE(Count(log, Peer(n)).empty());
    }
    EXPECT_EQ(log.PeerCount(), NET_SERVER_LOGGED_PEERS);

    // Peer 0 is seen again, so peer 1 is the oldest now.
    EXPECT_TRUE(Count(log, Peer(0)).empty());
    std::vector<NetPeerLog::Owed> owed = Count(log, "newcomer");
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_EQ(owed[0].peer, Peer(1));
    EXPECT_EQ(owed[0].address, "address of " + Peer(1));
    EXPECT_EQ(owed[0].kind, "kind");
    EXPECT_EQ(owed[0].left_out, "events");
    EXPECT_EQ(owed[0].level, 2u);
    EXPECT_EQ(owed[0].count, 1u);
    EXPECT_EQ(log.PeerCount(), NET_SERVER_LOGGED_PEERS);

    // Peer 1 starts afresh: its next event is in full again.
    std::vector<NetPeerLog::Owed> unused;
    EXPECT_TRUE(log.Count(Peer(1), "address", ONE_IN_FULL, unused));
    ASSERT_EQ(unused.size(), 1u);
    EXPECT_EQ(unused[0].peer, Peer(2));

    // Peer 0 kept its two owed events; everybody else owes one, the newcomer none.
    owed = log.TakeAll();
    EXPECT_EQ(owed.size(), NET_SERVER_LOGGED_PEERS - 2);
    for(const NetPeerLog::Owed& o : owed)
    {
        EXPECT_NE(o.peer, "newcomer");
        EXPECT_NE(o.peer, Peer(1));
        EXPECT_EQ(o.count, o.peer == Peer(0) ? 2u : 1u) << o.peer;
    }
}

// A peer that owes nothing goes without a line; the bound holds however many
// peers come.
TEST_F(NetPeerLogTest, TheBoundHoldsAndAPeerOwingNothingGoesQuietly)
{
    NetPeerLog        log;
    const std::size_t peers = NET_SERVER_LOGGED_PEERS * 3;
    for(std::size_t n = 0; n < peers; n++)
    {
        EXPECT_TRUE(Count(log, Peer(n)).empty()) << n;
        EXPECT_LE(log.PeerCount(), NET_SERVER_LOGGED_PEERS);
    }
    EXPECT_EQ(log.PeerCount(), NET_SERVER_LOGGED_PEERS);
    EXPECT_TRUE(log.TakeAll().empty());

    // A smaller bound is kept as well.
    NetPeerLog small(3);
    for(std::size_t n = 0; n < 10; n++)
    {
        Count(small, Peer(n));
    }
    EXPECT_EQ(small.PeerCount(), 3u);
}

// A count owed comes once its interval has passed: with the next event, or
// when it is asked for.
TEST_F(NetPeerLogTest, ACountComesOnceItsIntervalHasPassed)
{
    NetPeerLog log;
    EXPECT_TRUE(Count(log, "peer").empty());
    EXPECT_TRUE(Count(log, "peer").empty());
    EXPECT_TRUE(log.TakeDue("peer").empty());
    clock.Advance(std::chrono::minutes(1));
    std::vector<NetPeerLog::Owed> owed = Count(log, "peer");
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_EQ(owed[0].count, 2u);

    EXPECT_TRUE(Count(log, "peer").empty());
    clock.Advance(std::chrono::minutes(1));
    owed = log.TakeDue("peer");
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_EQ(owed[0].count, 1u);
    EXPECT_TRUE(log.TakeAll().empty());
}
