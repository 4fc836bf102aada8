#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "NetworkProtocol.h"

// Payload bytes that all connections together may hold while they receive:
// many clients sending partial 8 MiB payloads must not take all memory.
class NetPayloadBudget
{
public:
    explicit NetPayloadBudget(uint64_t limit_bytes) : limit(limit_bytes) {}

    // False (and nothing taken) when `bytes` would pass the limit.
    bool Take(uint64_t bytes)
    {
        uint64_t now = held.load(std::memory_order_relaxed);
        do
        {
            if(bytes > limit.load(std::memory_order_relaxed) || now > limit.load(std::memory_order_relaxed) - bytes)
            {
                return false;
            }
        } while(!held.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
        return true;
    }
    void     Give(uint64_t bytes) { held.fetch_sub(bytes, std::memory_order_relaxed); }
    // Takes bytes whatever the limit says: they are in memory already.
    void     Hold(uint64_t bytes) { held.fetch_add(bytes, std::memory_order_relaxed); }
    uint64_t Held() const { return held.load(std::memory_order_relaxed); }
    uint64_t Limit() const { return limit.load(std::memory_order_relaxed); }
    void     SetLimit(uint64_t limit_bytes) { limit = limit_bytes; }

private:
    std::atomic<uint64_t> held{0};
    std::atomic<uint64_t> limit;
};

// Reads packets through a burst buffer: a burst of small packets costs one
// receive, not one per field, and the magic is checked byte by byte as it
// arrives (a wrong byte ends the stream at that byte, without resync).
//
// `recv_some(buffer, length)` waits for data and returns what one receive
// gives: above 0 the bytes read, 0 when the stream ended in order (the peer
// closed it or we are stopping), below 0 when the wait or the receive failed.
class NetPacketReader
{
public:
    // One receive takes at most this much when the next bytes are small packets.
    static constexpr std::size_t BURST_BYTES = 64 * 1024;
    // Payload buffers larger than this are counted against the budget while
    // they fill, and are not kept once their packet is handled.
    static constexpr std::size_t SMALL_PAYLOAD_BYTES = 64 * 1024;

    explicit NetPacketReader(NetPayloadBudget* budget = nullptr) : burst(new unsigned char[BURST_BYTES]), budget(budget) {}
    ~NetPacketReader() { Release(); }
    NetPacketReader(const NetPacketReader&)            = delete;
    NetPacketReader& operator=(const NetPacketReader&) = delete;

    // A failed read gives back what it took: the stream cannot go on.
    template <class RecvSome>
    NetReadResult Read(RecvSome&& recv_some, NetPacketHeader& header, std::vector<unsigned char>& payload)
    {
        NetReadResult result = ReadPacket(recv_some, header, payload);
        if(result != NetReadResult::Ok)
        {
            Release();
            payload.clear();
        }
        return result;
    }

    // Gives back the budget the last packet took; Read does this itself.
    void Release()
    {
        if(budget != nullptr && held > 0)
        {
            budget->Give(held);
        }
        held = 0;
    }

    // Bytes received but not yet handed out as part of a packet.
    std::size_t Buffered() const { return end - begin; }
    uint64_t    Held() const { return held; }

private:
    template <class RecvSome>
    NetReadResult ReadPacket(RecvSome& recv_some, NetPacketHeader& header, std::vector<unsigned char>& payload)
    {
        Release();
        payload.clear();
        if(payload.capacity() > SMALL_PAYLOAD_BYTES)
        {
            std::vector<unsigned char>().swap(payload);
        }

        NetReadResult failed = ReadHeader(recv_some, header);
        if(failed != NetReadResult::Ok)
        {
            return failed;
        }
        if(header.payload_size > NET_MAX_PAYLOAD_SIZE)
        {
            return NetReadResult::TooLarge;
        }

        const std::size_t size = header.payload_size;
        const bool        large = size > SMALL_PAYLOAD_BYTES;
        if(!large)
        {
            payload.resize(size);
        }
        std::size_t got = 0;
        while(got < size)
        {
            if(begin == end && size - got >= BURST_BYTES)
            {
                // Big remainder: straight into the payload, grown as it arrives so
                // that an announced size costs nothing until it is sent.
                if(!Grow(payload, got + BURST_BYTES, size))
                {
                    return NetReadResult::OverBudget;
                }
                int n = recv_some(reinterpret_cast<char*>(payload.data() + got), static_cast<int>(payload.size() - got));
                if(n <= 0)
                {
                    payload.clear();
                    return NetReadResult::PayloadReadFailed;
                }
                got += static_cast<std::size_t>(n);
                continue;
            }
            if(begin == end)
            {
                begin = end = 0;
                int n = recv_some(reinterpret_cast<char*>(burst.get()), static_cast<int>(BURST_BYTES));
                if(n <= 0)
                {
                    payload.clear();
                    return NetReadResult::PayloadReadFailed;
                }
                end = static_cast<std::size_t>(n);
            }
            std::size_t take = std::min(end - begin, size - got);
            if(large && !Grow(payload, got + take, size))
            {
                return NetReadResult::OverBudget;
            }
            std::memcpy(payload.data() + got, burst.get() + begin, take);
            begin += take;
            got += take;
        }
        payload.resize(size);
        return NetReadResult::Ok;
    }

    template <class RecvSome>
    NetReadResult ReadHeader(RecvSome& recv_some, NetPacketHeader& header)
    {
        std::size_t checked = 0;
        while(true)
        {
            std::size_t avail = end - begin;
            for(; checked < 4 && checked < avail; checked++)
            {
                if(burst[begin + checked] != static_cast<unsigned char>(NET_PACKET_MAGIC[checked]))
                {
                    return NetReadResult::BadMagic;
                }
            }
            if(avail >= NET_HEADER_SIZE)
            {
                break;
            }
            if(BURST_BYTES - begin < NET_HEADER_SIZE)
            {
                std::memmove(burst.get(), burst.get() + begin, avail);
                begin = 0;
                end   = avail;
            }
            if(avail == 0)
            {
                begin = end = 0;
            }
            int n = recv_some(reinterpret_cast<char*>(burst.get() + end), static_cast<int>(BURST_BYTES - end));
            if(n <= 0)
            {
                if(avail >= 4)
                {
                    return NetReadResult::HeaderReadFailed;
                }
                return (avail == 0 && n == 0) ? NetReadResult::Closed : NetReadResult::MagicReadFailed;
            }
            end += static_cast<std::size_t>(n);
        }
        const unsigned char* raw = burst.get() + begin;
        std::memcpy(header.magic, raw, 4);
        header.device       = NetReadU32(raw + 4);
        header.packet_id    = NetReadU32(raw + 8);
        header.payload_size = NetReadU32(raw + 12);
        begin += NET_HEADER_SIZE;
        return NetReadResult::Ok;
    }

    // Grows a large payload to hold `need` bytes, at least doubling and never
    // past `size`, with the growth taken from the budget first.
    bool Grow(std::vector<unsigned char>& payload, std::size_t need, std::size_t size)
    {
        if(need <= payload.size())
        {
            return true;
        }
        std::size_t target = std::min(size, std::max({need, payload.size() * 2, BURST_BYTES}));
        std::size_t bytes  = target - payload.size();
        if(budget != nullptr && !budget->Take(bytes))
        {
            payload.clear();
            return false;
        }
        held += bytes;
        payload.reserve(target);
        payload.resize(target);
        return true;
    }

    std::unique_ptr<unsigned char[]> burst;
    std::size_t                      begin = 0;
    std::size_t                      end   = 0;
    NetPayloadBudget*                budget;
    uint64_t                         held = 0;
};
