#pragma once

#include "Clock.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/socket.h>
#include <sys/types.h>

// Peers whose counts the server keeps at once; past that the one seen
// longest ago goes, and what it still owed is logged as it goes.
static constexpr std::size_t NET_SERVER_LOGGED_PEERS = 256;

// The one key of every loopback peer whose owner is not known: a local user
// picks any of 16 million loopback sources.
static constexpr const char* NET_UNKNOWN_LOCAL_PEER = "unknown local user";

// The peer a connection from `peer` counts for: "uid N" for a loopback peer
// whose socket `owner` is known, NET_UNKNOWN_LOCAL_PEER for one whose owner
// is not, the /64 network of a remote IPv6 address (one host holds a whole
// /64), else the address itself.
std::string NetPeerKey(const sockaddr_storage& peer, bool loopback, std::optional<uid_t> owner);

// What the server logs of its peers, kept per peer (see NetPeerKey) across all the peer's connections: of each kind of
// event the first few are logged in full, then a count of those left out at
// most once an interval, so that one peer cannot fill the log by connecting
// again and again.
class NetPeerLog
{
public:
    explicit NetPeerLog(std::size_t max_peers = NET_SERVER_LOGGED_PEERS) : max_peers(max_peers) {}

    struct Kind
    {
        const char*     name;        // a fixed text per kind
        std::string     left_out;    // names the events in the count's line
        unsigned int    level;       // of the count's line
        unsigned int    in_full;     // events logged in full
        Clock::duration every;       // between two lines of a count
    };

    // Events of one kind left out and not counted in a line yet.
    struct Owed
    {
        std::string  peer;
        std::string  address;    // the peer's latest
        std::string  kind;
        std::string  left_out;
        unsigned int level  = 0;
        uint64_t     count  = 0;
    };

    // Counts one event of `kind` from `peer` at `address`. True when it is to
    // be logged in full; else nothing, or, once the interval has passed since
    // the kind's last line, the count owed (in `owed`). A peer pushed out to
    // make room leaves what it owed in `owed` too.
    bool Count(const std::string& peer, const std::string& address, const Kind& kind, std::vector<Owed>& owed);
    // The counts of `peer` whose interval has passed since their last line;
    // they are taken.
    std::vector<Owed> TakeDue(const std::string& peer);
    // Every count still owed; they are taken.
    std::vector<Owed> TakeAll();
    // When the count of `kind` that `peer` owes may go out in a line: the
    // interval after its last line; nothing when it owes none.
    std::optional<Clock::time_point> NextLine(const std::string& peer, const char* kind);
    std::size_t       PeerCount();

private:
    struct KindCount
    {
        uint64_t          seen     = 0;
        uint64_t          unlogged = 0;
        std::string       left_out;
        unsigned int      level    = 0;
        Clock::duration   every{};
        Clock::time_point last_line{};
    };
    struct Peer
    {
        std::string                      address;
        // Keyed by the fixed texts of the kinds: a bounded few.
        std::map<std::string, KindCount> kinds;
        std::list<std::string>::iterator age;
    };
    static void TakeOwed(const std::string& key, Peer& peer, bool due_only, Clock::time_point now, std::vector<Owed>& out);

    std::mutex                            mutex;
    std::size_t                           max_peers;
    std::unordered_map<std::string, Peer> peers;
    // Least recently seen first.
    std::list<std::string>                ages;
};
