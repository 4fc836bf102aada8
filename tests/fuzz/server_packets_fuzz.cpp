// Splits arbitrary bytes into packets the way both ends frame a connection,
// and reads every payload with each parser of the structured replies and
// notifications. Builders must read back what they write.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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
    // And as one payload.
    ParseAll(data, static_cast<uint32_t>(size));
    return 0;
}
