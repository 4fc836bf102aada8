#include "NetPeerLog.h"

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
    ages.splice(ages.end(), ages, peer.age);

    KindCount& count = peer.kinds[kind.name];
    count.level      = kind.level;
    if(count.left_out.empty())
    {
        count.left_out = kind.left_out;
    }
    count.every      = kind.every;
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

std::size_t NetPeerLog::PeerCount()
{
    std::lock_guard<std::mutex> lock(mutex);
    return peers.size();
}
