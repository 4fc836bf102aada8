#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// The remote-control protocol: packet header, packet ids, statuses, flag
// words and the byte helpers both ends build and parse payloads with. Nothing
// here touches a socket or a manager, so the parsers can be fuzzed alone.

static constexpr char     NET_PACKET_MAGIC[4]     = {'L', 'M', 'V', 'X'};
static constexpr uint32_t NET_PROTOCOL_VERSION    = 6;
static constexpr uint16_t NET_DEFAULT_PORT        = 6742;
// Larger payloads end the connection: no request or reply comes near it.
static constexpr uint32_t NET_MAX_PAYLOAD_SIZE    = 0x800000;
static constexpr uint32_t NET_HEADER_SIZE         = 16;
// Readiness waits of both ends repeat in slices of this length.
static constexpr int      NET_RECV_WAIT_MS        = 5000;

struct NetPacketHeader
{
    char     magic[4];
    uint32_t device;
    uint32_t packet_id;
    uint32_t payload_size;
};
static_assert(sizeof(NetPacketHeader) == NET_HEADER_SIZE, "header is 16 bytes on the wire");

enum class NetPacketId : uint32_t
{
    RequestControllerCount  = 0,
    RequestControllerData   = 1,
    CommandStatus           = 10,
    RequestProtocolVersion  = 40,
    SetClientName           = 50,
    ServerName              = 51,
    SetClientFlags          = 52,
    ServerFlags             = 53,
    SetClientHostName       = 54,
    ServerHostName          = 55,
    DeviceListUpdated       = 100,
    DetectionStarted        = 101,
    DetectionProgress       = 102,
    DetectionComplete       = 103,
    RequestI2CBuses         = 120,
    RequestHIDDevices       = 121,
    RequestUSBDevices       = 122,
    RequestSerialPorts      = 123,
    RequestUSBSerialDevices = 124,
    RequestRescanDevices    = 140,
    RequestProfileList      = 150,
    SaveProfile             = 151,
    LoadProfile             = 152,
    DeleteProfile           = 153,
    UploadProfile           = 154,
    DownloadProfile         = 155,
    RequestActiveProfile    = 156,
    ActiveProfileChanged    = 157,
    ProfileLoaded           = 158,
    ProfileSync             = 159,
    ProfileListUpdated      = 160,
    ClearProfile            = 161,
    RequestPluginList       = 200,
    PluginSpecific          = 201,
    GetSettings             = 250,
    GetSettingsSchema       = 251,
    UpdateSettings          = 252,
    SetSettings             = 253,
    SaveSettings            = 254,
    ClearLog                = 300,
    RequestLogMessages      = 301,
    RequestLogLevel         = 302,
    SetLogLevel             = 303,
    LogMessage              = 304,
    ResizeZone              = 1000,
    ClearSegments           = 1001,
    AddSegment              = 1002,
    ConfigureZone           = 1003,
    ConfigureDevice         = 1004,
    SetDeviceHidden         = 1005,
    UpdateLEDs              = 1050,
    UpdateZoneLEDs          = 1051,
    UpdateSingleLED         = 1052,
    SetCustomMode           = 1100,
    UpdateMode              = 1101,
    SaveMode                = 1102,
    UpdateZoneMode          = 1103,
    SetDeviceConfiguration  = 1130,
    SetZoneConfiguration    = 1131,
    SignalUpdate            = 1150,
};

constexpr uint32_t Id(NetPacketId id) { return static_cast<uint32_t>(id); }

enum class NetStatus : uint32_t
{
    Success           = 0,
    UnsupportedPacket = 2,
    NotPermitted      = 3,
    InvalidDevice     = 4,
    InvalidPayload    = 5,
};

namespace NetClientFlags
{
constexpr uint32_t DeviceUpdates        = 0x1;
constexpr uint32_t LogMessages          = 0x2;
constexpr uint32_t ProfileNotifications = 0x4;
constexpr uint32_t Settings             = 0x10;
constexpr uint32_t RequestPrivileged    = 0x10000;
constexpr uint32_t Default              = 0x17;
}

namespace NetServerFlags
{
constexpr uint32_t SupportsLogManager      = 0x2;
constexpr uint32_t SupportsProfileManager  = 0x4;
constexpr uint32_t SupportsSettingsManager = 0x10;
constexpr uint32_t SupportsHardwareLists   = 0x40;
// Bits 0x1, 0x8 and 0x20 are sent as well; no end gives them a meaning.
constexpr uint32_t Offered                 = 0x7F;
constexpr uint32_t PrivilegeGranted        = 0x10000;
// What a client assumes of a server that sends no flags.
constexpr uint32_t AssumedBelowVersion5    = 0x1;
constexpr uint32_t AssumedVersion5         = 0x21;
}

inline void InitNetPacketHeader(NetPacketHeader* header, uint32_t device, uint32_t packet_id, uint32_t size)
{
    std::memcpy(header->magic, NET_PACKET_MAGIC, sizeof(header->magic));
    header->device       = device;
    header->packet_id    = packet_id;
    header->payload_size = size;
}

// Little-endian payload builder.
class NetPayloadWriter
{
public:
    std::vector<unsigned char> bytes;

    NetPayloadWriter& U8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    NetPayloadWriter& U16(uint16_t v)
    {
        bytes.push_back(static_cast<unsigned char>(v));
        bytes.push_back(static_cast<unsigned char>(v >> 8));
        return *this;
    }
    NetPayloadWriter& U32(uint32_t v)
    {
        for(int shift = 0; shift < 32; shift += 8)
        {
            bytes.push_back(static_cast<unsigned char>(v >> shift));
        }
        return *this;
    }
    NetPayloadWriter& Raw(const void* data, std::size_t size)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + size);
        return *this;
    }
    // u16 length counting the NUL, the text, the NUL. Texts longer than the
    // field can say are cut.
    NetPayloadWriter& CountedText(const std::string& text)
    {
        std::size_t n = text.size() < 0xFFFE ? text.size() : 0xFFFE;
        U16(static_cast<uint16_t>(n + 1));
        Raw(text.data(), n);
        return U8(0);
    }
    // Overwrites the u32 at offset 0 with the payload's length.
    NetPayloadWriter& PatchLeadingSize()
    {
        uint32_t size = static_cast<uint32_t>(bytes.size());
        for(int i = 0; i < 4 && static_cast<std::size_t>(i) < bytes.size(); i++)
        {
            bytes[i] = static_cast<unsigned char>(size >> (8 * i));
        }
        return *this;
    }
};

// Bounds-checked little-endian reader over a received payload. Every read
// checks the remaining length in 64 bits; once one fails, all later ones do.
class NetPayloadReader
{
public:
    NetPayloadReader(const unsigned char* data, uint32_t size) : data(data), size(data ? size : 0) {}

    bool     Ok() const { return ok; }
    uint64_t Offset() const { return pos; }
    uint64_t Remaining() const { return ok ? size - pos : 0; }
    const unsigned char* Here() const { return data + pos; }

    bool Has(uint64_t n) const { return ok && pos + n <= size; }

    std::optional<uint8_t> U8()
    {
        if(!Take(1))
        {
            return std::nullopt;
        }
        return data[pos - 1];
    }
    std::optional<uint16_t> U16()
    {
        if(!Take(2))
        {
            return std::nullopt;
        }
        return static_cast<uint16_t>(data[pos - 2] | (data[pos - 1] << 8));
    }
    std::optional<uint32_t> U32()
    {
        if(!Take(4))
        {
            return std::nullopt;
        }
        const unsigned char* p = data + pos - 4;
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
               | (static_cast<uint32_t>(p[3]) << 24);
    }
    std::optional<std::string> Bytes(uint64_t n)
    {
        if(!Take(n))
        {
            return std::nullopt;
        }
        return std::string(reinterpret_cast<const char*>(data + pos - n), static_cast<std::size_t>(n));
    }
    // u16 length, then that many bytes; trailing NULs removed.
    std::optional<std::string> CountedText()
    {
        std::optional<uint16_t> n = U16();
        if(!n)
        {
            return std::nullopt;
        }
        std::optional<std::string> text = Bytes(*n);
        if(!text)
        {
            return std::nullopt;
        }
        while(!text->empty() && text->back() == '\0')
        {
            text->pop_back();
        }
        return text;
    }
    bool Skip(uint64_t n) { return Take(n); }

private:
    bool Take(uint64_t n)
    {
        if(!Has(n))
        {
            ok = false;
            return false;
        }
        pos += n;
        return true;
    }

    const unsigned char* data;
    uint64_t             size;
    uint64_t             pos = 0;
    bool                 ok  = true;
};

inline uint32_t NetReadU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
           | (static_cast<uint32_t>(p[3]) << 24);
}

// The whole payload as text with every trailing NUL removed.
inline std::string NetPayloadText(const unsigned char* data, uint32_t size)
{
    if(data == nullptr)
    {
        return std::string();
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    while(!text.empty() && text.back() == '\0')
    {
        text.pop_back();
    }
    return text;
}

// A text payload: the bytes and one NUL.
inline std::vector<unsigned char> NetTextPayload(const std::string& text)
{
    std::vector<unsigned char> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// True when the payload's leading u32 repeats its length.
inline bool NetLeadingSizeMatches(const unsigned char* data, uint32_t size)
{
    return data != nullptr && size >= 4 && NetReadU32(data) == size;
}

// Profile, settings section and plug-in names travel as plain file names.
inline bool NetIsPlainName(const std::string& name)
{
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// ---- Framing

enum class NetReadResult
{
    Ok,
    MagicReadFailed,
    BadMagic,
    HeaderReadFailed,
    TooLarge,
    PayloadReadFailed,
    // The peer ended the stream between two packets.
    Closed,
    // The payload would pass the bytes all connections may hold at once.
    OverBudget,
};

// Reads one packet through `recv_some(buffer, length)`, which returns what one
// receive gave (0 or less ends the connection). The magic is read a byte at a
// time so that a stray byte ends the connection where it stands.
template <class RecvSome>
NetReadResult NetReadPacket(RecvSome&& recv_some, NetPacketHeader& header, std::vector<unsigned char>& payload)
{
    payload.clear();
    unsigned char raw[NET_HEADER_SIZE];
    for(int i = 0; i < 4; i++)
    {
        if(recv_some(reinterpret_cast<char*>(&raw[i]), 1) <= 0)
        {
            return NetReadResult::MagicReadFailed;
        }
        if(raw[i] != static_cast<unsigned char>(NET_PACKET_MAGIC[i]))
        {
            return NetReadResult::BadMagic;
        }
    }
    for(uint32_t got = 4; got < NET_HEADER_SIZE;)
    {
        int n = recv_some(reinterpret_cast<char*>(raw + got), static_cast<int>(NET_HEADER_SIZE - got));
        if(n <= 0)
        {
            return NetReadResult::HeaderReadFailed;
        }
        got += static_cast<uint32_t>(n);
    }
    std::memcpy(header.magic, raw, 4);
    header.device       = NetReadU32(raw + 4);
    header.packet_id    = NetReadU32(raw + 8);
    header.payload_size = NetReadU32(raw + 12);
    if(header.payload_size > NET_MAX_PAYLOAD_SIZE)
    {
        return NetReadResult::TooLarge;
    }
    // Grown as bytes arrive: an announced size costs nothing until it is sent.
    constexpr uint32_t CHUNK = 64 * 1024;
    for(uint32_t got = 0; got < header.payload_size;)
    {
        uint32_t want = std::min(header.payload_size - got, CHUNK);
        payload.resize(got + want);
        int n = recv_some(reinterpret_cast<char*>(payload.data() + got), static_cast<int>(want));
        if(n <= 0)
        {
            payload.clear();
            return NetReadResult::PayloadReadFailed;
        }
        got += static_cast<uint32_t>(n);
        payload.resize(got);
    }
    return NetReadResult::Ok;
}

// Header and payload as they go on the wire.
inline std::vector<unsigned char> NetPacketBytes(uint32_t device, NetPacketId id, const std::vector<unsigned char>& payload)
{
    NetPayloadWriter w;
    w.bytes.reserve(NET_HEADER_SIZE + payload.size());
    w.Raw(NET_PACKET_MAGIC, 4).U32(device).U32(Id(id)).U32(static_cast<uint32_t>(payload.size()));
    w.bytes.insert(w.bytes.end(), payload.begin(), payload.end());
    return w.bytes;
}
