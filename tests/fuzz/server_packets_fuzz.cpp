// Splits arbitrary bytes into packets the way both ends frame a connection,
// and reads every payload with each parser of the structured replies and
// notifications. Builders must read back what they write.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "NetworkPacketReader.h"
#include "NetworkPayloads.h"

namespace
{
void ParseAll(const unsigned char* data, uint32_t size)
{
    // Index lists (below 6) and id lists (6) are the two readings.
    ParseControllerCountPayload(data, size, 5);
    ParseControllerCountPayload(data, size, 6);
    ParseI2CBusListPayload(data, size);
    ParseHIDDeviceListPayload(data, size);
    ParseUSBDeviceListPayload(data, size);
    ParseSerialPortListPayload(data, size);
    ParseUSBSerialDeviceListPayload(data, size);
    ParseDetectionProgressPayload(data, size);
    ParseDeviceUpdatePayload(data, size);
    NetPayloadText(data, size);

    if(std::optional<LogMessage> message = ParseLogMessagePayload(data, size))
    {
        std::vector<unsigned char> again = BuildLogMessagePayload(*message);
        if(!ParseLogMessagePayload(again.data(), static_cast<uint32_t>(again.size())))
        {
            __builtin_trap();
        }
    }
    std::vector<HIDDeviceEntry> hids = ParseHIDDeviceListPayload(data, size);
    std::vector<unsigned char>  built = BuildHIDDeviceListPayload(hids);
    if(ParseHIDDeviceListPayload(built.data(), static_cast<uint32_t>(built.size())).size() != hids.size())
    {
        __builtin_trap();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // As a stream of packets.
    std::size_t pos       = 0;
    auto        recv_some = [&](char* out, int n) -> int
    {
        if(pos >= size || n <= 0)
        {
            return 0;
        }
        std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n), size - pos);
        std::memcpy(out, data + pos, take);
        pos += take;
        return static_cast<int>(take);
    };
    for(int packets = 0; packets < 64; packets++)
    {
        NetPacketHeader            header{};
        std::vector<unsigned char> payload;
        if(NetReadPacket(recv_some, header, payload) != NetReadResult::Ok)
        {
            break;
        }
        ParseAll(payload.data(), static_cast<uint32_t>(payload.size()));
    }
    // The server's burst reader, fed in uneven receives, frames the same
    // packets as the plain reader up to the first failure.
    std::size_t ref_pos = 0, burst_pos = 0, turn = 0;
    auto        plain = [&](char* out, int n) -> int
    {
        std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), size - ref_pos);
        std::memcpy(out, data + ref_pos, take);
        ref_pos += take;
        return static_cast<int>(take);
    };
    auto bursts = [&](char* out, int n) -> int
    {
        std::size_t step = 1 + (turn++ * 7919) % 97;
        std::size_t take = std::min({static_cast<std::size_t>(std::max(n, 0)), size - burst_pos, step});
        std::memcpy(out, data + burst_pos, take);
        burst_pos += take;
        return static_cast<int>(take);
    };
    NetPacketReader reader;
    for(int packets = 0; packets < 64; packets++)
    {
        NetPacketHeader            a{}, b{};
        std::vector<unsigned char> pa, pb;
        NetReadResult              ra = NetReadPacket(plain, a, pa);
        NetReadResult              rb = reader.Read(bursts, b, pb);
        if((ra == NetReadResult::Ok) != (rb == NetReadResult::Ok))
        {
            __builtin_trap();
        }
        if(ra != NetReadResult::Ok)
        {
            break;
        }
        if(a.device != b.device || a.packet_id != b.packet_id || a.payload_size != b.payload_size || pa != pb)
        {
            __builtin_trap();
        }
    }

    // And as one payload.
    ParseAll(data, static_cast<uint32_t>(size));
    return 0;
}
