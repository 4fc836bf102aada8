/*
 * Turns a peer's socket address into the key its events count under, and keeps per key how many
 * events of a kind were left out of the log. Count decides between a full line and a count, while
 * TakeDue and TakeAll collect counts still owed. Nothing is logged here: the caller gets Owed
 * entries and writes them once the lock is released. The map of peers and the list of ages hold
 * the same keys and change together under one mutex.
 */
#include "NetPeerLog.h"

#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>

std::string NetPeerKey(const sockaddr_storage& peer, bool loopback, std::optional<uid_t> owner)
{
    if(loopback)
    {
        return owner ? "uid " + std::to_string(*owner) : NET_UNKNOWN_LOCAL_PEER;
    }
    char text[INET6_ADDRSTRLEN] = {};
    if(peer.ss_family == AF_INET)
    {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&peer)->sin_addr, text, sizeof(text));
        return text;
    }
    if(peer.ss_family != AF_INET6)
    {
        return text;
    }
    in6_addr address = reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_addr;
    if(IN6_IS_ADDR_V4MAPPED(&address))
    {
        // An IPv4 peer of a dual-stack socket: one address, as over IPv4;
        // from the loopback, a local user not asked after.
        if(address.s6_addr[12] == 127)
        {
            return NET_UNKNOWN_LOCAL_PEER;
        }
        inet_ntop(AF_INET6, &address, text, sizeof(text));
        return text;
    }
    // The lower eight bytes go, so 2001:db8:1:2:aaaa::5 and 2001:db8:1:2::9 both become
    // "2001:db8:1:2::/64".
    std::memset(address.s6_addr + 8, 0, 8);
    inet_ntop(AF_INET6, &address, text, sizeof(text));
    return std::string(text) + "/64";
}

// Caller holds the mutex. Taking a count resets it and starts a new interval, so it is handed out
// once.
void NetPeerLog::TakeOwed(const std::string& key, Peer& peer, bool due_only, Clock::time_point now, std::vector<Owed>& out)
{
    for(auto& [name, count] : peer.kinds)
    {
        if(count.unlogged > 0 && (!due_only || now - count.last_line >= count.every))
        {
            out.push_back({key, peer.address, name, count.left_out, count.level, count.unlogged});
            count.unlogged  = 0;
            count.last_line = now;
        }
    }
}

bool NetPeerLog::Count(const std::string& key, const std::string& address, const Kind& kind, std::vector<Owed>& owed)
{
    const Clock::time_point     now = Clock::Now();
    std::lock_guard<std::mutex> lock(mutex);
    auto                        found = peers.find(key);
    if(found == peers.end())
    {
        // A limit of 0 means no limit. TakeOwed runs before the erase because its key is a
        // reference into the entry.
        while(max_peers > 0 && peers.size() >= max_peers)
        {
            auto oldest = peers.find(ages.front());
            TakeOwed(oldest->first, oldest->second, false, now, owed);
            peers.erase(oldest);
            ages.pop_front();
        }
        found           = peers.emplace(key, Peer{}).first;
        found->second.age = ages.insert(ages.end(), key);
    }
    Peer& peer = found->second;
    peer.address = address;
    // splice moves the node to the end without invalidating the iterator kept in peer.age.
    ages.splice(ages.end(), ages, peer.age);

    KindCount& count = peer.kinds[kind.name];
    count.level      = kind.level;
    if(count.left_out.empty())
    {
        count.left_out = kind.left_out;
    }
    count.every      = kind.every;
    // With in_full 3 and every 60 s, events at 0, 5 and 10 s are logged in full. Those at 20 and
    // 30 s raise unlogged to 2; one at 75 s makes it 3 and sends out a count of 3, as 65 s have
    // passed since the last line.
    if(count.seen < kind.in_full)
    {
        count.seen++;
        count.last_line = now;
        return true;
    }
    count.unlogged++;
    if(now - count.last_line >= count.every)
    {
        owed.push_back({key, peer.address, kind.name, count.left_out, count.level, count.unlogged});
        count.unlogged  = 0;
        count.last_line = now;
    }
    return false;
}

std::vector<NetPeerLog::Owed> NetPeerLog::TakeDue(const std::string& key)
{
    std::vector<Owed>           owed;
    std::lock_guard<std::mutex> lock(mutex);
    auto                        found = peers.find(key);
    if(found != peers.end())
    {
        TakeOwed(key, found->second, true, Clock::Now(), owed);
    }
    return owed;
}

std::vector<NetPeerLog::Owed> NetPeerLog::TakeAll()
{
    std::vector<Owed>           owed;
    std::lock_guard<std::mutex> lock(mutex);
    const Clock::time_point     now = Clock::Now();
    for(auto& [key, peer] : peers)
    {
        TakeOwed(key, peer, false, now, owed);
    }
    return owed;
}

std::optional<Clock::time_point> NetPeerLog::NextLine(const std::string& key, const char* kind)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto                        found = peers.find(key);
    if(found == peers.end())
    {
        return std::nullopt;
    }
    auto count = found->second.kinds.find(kind);
    if(count == found->second.kinds.end() || count->second.unlogged == 0)
    {
        return std::nullopt;
    }
    return count->second.last_line + count->second.every;
}

std::size_t NetPeerLog::PeerCount()
{
    std::lock_guard<std::mutex> lock(mutex);
    return peers.size();
}
