/*
 * Talks to the hub in fixed-size HID packets, each request being followed by a read of its reply.
 * Larger transfers open an endpoint, read or write it and close it, with the device guard held
 * throughout so that sequences do not mix. The constructor learns the firmware version, settles
 * the packet size, configures the ports and only then starts the keep-alive thread. Colour frames
 * and keep-alive steps share the last frame and its time under frame_mutex. That mutex is taken
 * before the device guard, so code holding the guard must not wait for frame_mutex.
 */
#include "CorsairCommanderCoreController.h"

#include "Controllers/Common/ColorBytes.h"
#include "Controllers/CorsairDeviceGuard/CorsairDeviceGuard.h"
#include "Controllers/CorsairDeviceGuard/CorsairGuardedExchange.h"
#include "LittleEndian.h"
#include "LogManager.h"

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

namespace
{
// Every write and read is one packet of this size, report id included.
constexpr std::size_t DEFAULT_PACKET_SIZE = 97;
constexpr std::size_t LARGE_PACKET_SIZE   = 1025;    // 0x0C1C with firmware 1.x
constexpr uint16_t    LARGE_PACKET_PID    = 0x0C1C;
constexpr uint16_t    LARGE_PACKET_MAJOR  = 1;

struct PacketSizeRow
{
    uint16_t    pid;
    std::size_t packet_size;
};

constexpr PacketSizeRow PACKET_SIZES[] = {
    {0x0C32, 65},
    {COMMANDER_CORE_XT_PID, 385},
};

// A reply's data starts at byte 3 and runs to the packet's last byte but one.
constexpr std::size_t REPLY_DATA_OFFSET   = 3;
// Three bytes before the data and one after it: a 97-byte packet yields 93 data bytes, at offsets
// 3 to 95.
constexpr std::size_t REPLY_OVERHEAD      = 4;
constexpr std::size_t FIRST_WRITE_DATA    = 10;    // 00 08 06 00 and the 6-byte header
constexpr std::size_t NEXT_WRITE_DATA     = 4;     // 00 08 07 00

// The hub answers within milliseconds; a read that runs out ends the exchange.
constexpr int         REPLY_TIMEOUT_MS    = 500;
// Replies whose first byte is not 0x00 belong to no request and are dropped;
// after this many reads the exchange gives up.
constexpr int         MAX_READS           = 8;

constexpr uint8_t     PACKET_MARKER       = 0x08;

constexpr uint16_t    ENDPOINT_PORTS      = 0x1E;
constexpr uint16_t    ENDPOINT_RGB_HEADER = 0x1D;
constexpr uint16_t    ENDPOINT_LED_COUNTS = 0x20;
constexpr uint16_t    ENDPOINT_COLORS     = 0x22;
constexpr uint16_t    TYPE_PORTS          = 0x0D;
constexpr uint16_t    TYPE_RGB_HEADER     = 0x0C;
constexpr uint16_t    TYPE_COLORS         = 0x12;

constexpr std::size_t CONFIG_SIZE         = 15;
constexpr uint8_t     CONFIG_MARKER       = 0x07;
constexpr uint8_t     PORT_ENABLED        = 0x01;
constexpr uint8_t     PORT_DISABLED       = 0x00;
constexpr uint8_t     KIND_PUMP           = 0x08;
constexpr uint8_t     KIND_RGB_HEADER     = 0x01;
constexpr uint8_t     KIND_FAN            = 0x06;

// LED-count reply: the port count at data byte 2, port i's count at 5 + 4i.
constexpr std::size_t PORT_COUNT_AT       = 2;
constexpr std::size_t FIRST_COUNT_AT      = 5;
constexpr std::size_t COUNT_STRIDE        = 4;

// Three colour bytes for each of 34 LEDs, so 102 bytes per fan header, whether or not its LEDs are
// present.
constexpr std::size_t FAN_SLOT_BYTES      = 3 * CorsairCommanderCoreController::FAN_SLOT_LEDS;

// Frames closer together than this are dropped, not deferred.
constexpr auto        MIN_FRAME_GAP       = 33ms;
constexpr auto        KEEPALIVE_TICK      = 1s;
constexpr auto        KEEPALIVE_IDLE      = 10s;

std::size_t PacketSizeFor(uint16_t pid)
{
    for(const PacketSizeRow& row : PACKET_SIZES)
    {
        if(row.pid == pid)
        {
            return row.packet_size;
        }
    }
    return DEFAULT_PACKET_SIZE;
}

// Port 0 comes first and the six fan headers follow. With a pump or an enabled header this gives 1
// + 2 + 12 = 15 bytes; a disabled header has no kind byte, so those 14 bytes are padded to 15. The
// flag has no effect on hubs other than the XT.
std::vector<uint8_t> PortConfiguration(uint16_t pid, bool rgb_header_enabled)
{
    std::vector<uint8_t> config{CONFIG_MARKER};
    if(pid != COMMANDER_CORE_XT_PID)
    {
        config.insert(config.end(), {PORT_ENABLED, KIND_PUMP});
    }
    else if(rgb_header_enabled)
    {
        config.insert(config.end(), {PORT_ENABLED, KIND_RGB_HEADER});
    }
    else
    {
        config.push_back(PORT_DISABLED);
    }
    for(uint32_t i = 0; i < CorsairCommanderCoreController::FAN_PORTS; i++)
    {
        config.insert(config.end(), {PORT_ENABLED, KIND_FAN});
    }
    config.resize(CONFIG_SIZE, 0x00);
    return config;
}
}

CorsairCommanderCoreController::CorsairCommanderCoreController(hid_device* dev_handle, const char* path, uint16_t pid,
                                                               std::string name)
    : dev(dev_handle), location(path ? path : ""), name(std::move(name)), pid(pid), packet_size(PacketSizeFor(pid)),
      reply_data_size(packet_size - REPLY_OVERHEAD), guard(std::make_unique<CorsairDeviceGuard>()),
      keepalive(frame_mutex, [this] { return KeepaliveStep(); })
{
    // This first request has to use the size from the table, as the firmware version that may
    // change it is not known yet. Without a reply the version stays 0.0.0.
    std::vector<uint8_t> firmware = Packet({0x02, 0x13});
    if(SendExchange(firmware) == Exchange::Replied)
    {
        for(int i = 0; i < 3; i++)
        {
            version[i] = firmware[REPLY_DATA_OFFSET + i];
        }
    }
    // Both sizes change together, because ReadData cuts its result by reply_data_size. This must
    // happen before InitController, whose packets already need the final size.
    if(pid == LARGE_PACKET_PID && version[0] == LARGE_PACKET_MAJOR)
    {
        packet_size     = LARGE_PACKET_SIZE;
        reply_data_size = packet_size - REPLY_OVERHEAD;
    }
    // The XT's RGB header starts switched off, and is enabled later when its zone is given LEDs.
    InitController(false);
    keepalive.Start();
}

CorsairCommanderCoreController::~CorsairCommanderCoreController()
{
    // Stopped first, so no frame follows the hand-back.
    keepalive.Stop();
    std::vector<uint8_t> hub_control = Packet({0x01, 0x03, 0x00, 0x01});
    SendExchange(hub_control);
}

std::string CorsairCommanderCoreController::GetName() const
{
    return name;
}

std::string CorsairCommanderCoreController::GetLocation() const
{
    return "HID: " + location;
}

uint16_t CorsairCommanderCoreController::GetPid() const
{
    return pid;
}

std::string CorsairCommanderCoreController::GetFirmwareString() const
{
    return "v" + std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]);
}

std::size_t CorsairCommanderCoreController::GetPacketSize() const
{
    return packet_size;
}

uint32_t CorsairCommanderCoreController::GetPortZeroMaxLeds() const
{
    return pid == COMMANDER_CORE_XT_PID ? MAX_RGB_HEADER_LEDS : MAX_PUMP_LEDS;
}

std::vector<uint8_t> CorsairCommanderCoreController::Packet(std::initializer_list<uint8_t> command) const
{
    std::vector<uint8_t> packet(packet_size, 0x00);
    packet[1] = PACKET_MARKER;
    // Byte 0 stays zero as the report id and the marker sits at byte 1, so command byte k lands at
    // packet offset k + 2. The command must fit in packet_size - 2 bytes.
    std::copy(command.begin(), command.end(), packet.begin() + 2);
    return packet;
}

// The packet doubles as the receive buffer, so after Replied the caller finds the reply where its
// request was. Callers that hold the guard take it a second time here, so the guard must allow
// nested use by one thread.
CorsairCommanderCoreController::Exchange CorsairCommanderCoreController::SendExchange(std::vector<uint8_t>& packet)
{
    DeviceGuardLock lock = guard.AwaitExclusiveAccess();
    if(!CorsairExchangeMayProceed(lock, name.c_str(), GetLocation()))
    {
        return Exchange::Skipped;
    }
    if(!HidSendReport(dev.Get(), HidReportKind::Output, packet.data(), packet.size(), packet_size))
    {
        return Exchange::NoReply;
    }
    for(int i = 0; i < MAX_READS; i++)
    {
        // A failed read leaves the buffer as it was.
        if(hid_read_timeout(dev.Get(), packet.data(), packet_size, REPLY_TIMEOUT_MS) <= 0)
        {
            return Exchange::NoReply;
        }
        if(packet[0] == 0x00)
        {
            return Exchange::Replied;
        }
    }
    return Exchange::NoReply;
}

// Yields a value only if the read request itself was answered; the outcome of opening and closing
// is not looked at. The endpoint is closed in either case, so a failed read does not leave it open
// for the next sequence.
std::optional<std::vector<uint8_t>> CorsairCommanderCoreController::ReadData(uint16_t endpoint)
{
    // Held across the sequence so no other exchange reopens the endpoint between.
    DeviceGuardLock lock = guard.AwaitExclusiveAccess();
    if(!CorsairExchangeMayProceed(lock, name.c_str(), GetLocation()))
    {
        return std::nullopt;
    }
    std::vector<uint8_t> open = Packet({0x0D, 0x00, static_cast<uint8_t>(endpoint), static_cast<uint8_t>(endpoint >> 8)});
    SendExchange(open);

    std::optional<std::vector<uint8_t>> data;
    std::vector<uint8_t>                read = Packet({0x08, 0x00});
    if(SendExchange(read) == Exchange::Replied)
    {
        data.emplace(read.begin() + REPLY_DATA_OFFSET, read.begin() + REPLY_DATA_OFFSET + reply_data_size);
    }

    std::vector<uint8_t> close = Packet({0x05, 0x01});
    SendExchange(close);
    return data;
}

// Splits the data over as many packets as it needs. With 97-byte packets a 684-byte frame goes out
// as 87 bytes in the first packet, six packets of 93 and a last one of 39. The data must hold
// length bytes, and length + 2 must still fit in 16 bits.
void CorsairCommanderCoreController::WriteData(uint16_t endpoint, uint16_t data_type, const uint8_t* data,
                                               uint16_t length)
{
    DeviceGuardLock lock = guard.AwaitExclusiveAccess();
    if(!CorsairExchangeMayProceed(lock, name.c_str(), GetLocation()))
    {
        return;
    }
    std::vector<uint8_t> open = Packet({0x0D, 0x00, static_cast<uint8_t>(endpoint), static_cast<uint8_t>(endpoint >> 8)});
    SendExchange(open);

    std::size_t          n     = std::min<std::size_t>(length, packet_size - FIRST_WRITE_DATA);
    std::vector<uint8_t> first = Packet({0x06, 0x00});
    // The announced size covers the whole transfer, not just this packet, and counts the two type
    // bytes: 686 for 684 bytes of data.
    WriteLE16(&first[4], static_cast<uint16_t>(length + 2));
    WriteLE16(&first[8], data_type);
    std::copy(data, data + n, first.begin() + FIRST_WRITE_DATA);
    SendExchange(first);

    // The step uses the n set inside the body, so sent grows by exactly what the last packet
    // carried.
    for(std::size_t sent = n; sent < length; sent += n)
    {
        n                         = std::min<std::size_t>(length - sent, packet_size - NEXT_WRITE_DATA);
        std::vector<uint8_t> next = Packet({0x07, 0x00});
        std::copy(data + sent, data + sent + n, next.begin() + NEXT_WRITE_DATA);
        SendExchange(next);
    }

    std::vector<uint8_t> close = Packet({0x05, 0x01});
    SendExchange(close);
}

std::vector<uint16_t> CorsairCommanderCoreController::GetLedCounts()
{
    std::optional<std::vector<uint8_t>> data = ReadData(ENDPOINT_LED_COUNTS);
    if(!data)
    {
        return {};
    }
    // Only entries that lie wholly within the reply are read.
    std::size_t ports = (*data)[PORT_COUNT_AT];
    std::size_t last  = FIRST_COUNT_AT + 1;    // second byte of entry 0
    // An entry fits if its second byte is inside the data. For 93 data bytes this is (93 - 1 - 6)
    // / 4 + 1 = 22 entries, the last one at bytes 89 and 90. The size test comes first because the
    // unsigned subtraction would wrap on a short reply.
    std::size_t fit   = data->size() > last ? (data->size() - 1 - last) / COUNT_STRIDE + 1 : 0;
    if(ports > fit)
    {
        LOG_WARNING("[%s] Hub reports %zu ports, only %zu fit in its reply", name.c_str(), ports, fit);
        ports = fit;
    }
    std::vector<uint16_t> counts;
    for(std::size_t i = 0; i < ports; i++)
    {
        counts.push_back(ReadLE16(&(*data)[FIRST_COUNT_AT + COUNT_STRIDE * i]));
    }
    return counts;
}

// Writes the port layout and then takes the lighting over from the hub, the reverse of the command
// the destructor sends. If the guard is not obtained nothing is written, yet frames are allowed
// again at the end.
void CorsairCommanderCoreController::InitController(bool rgb_header_enabled)
{
    controller_ready = false;
    {
        // Held to the host-control command, so no frame goes out between.
        DeviceGuardLock lock = guard.AwaitExclusiveAccess();
        if(CorsairExchangeMayProceed(lock, name.c_str(), GetLocation()))
        {
            std::vector<uint8_t> config = PortConfiguration(pid, rgb_header_enabled);
            WriteData(ENDPOINT_PORTS, TYPE_PORTS, config.data(), static_cast<uint16_t>(config.size()));
            controller_ready = true;
            std::vector<uint8_t> host_control = Packet({0x01, 0x03, 0x00, 0x02});
            SendExchange(host_control);
        }
    }
    controller_ready = true;
}

void CorsairCommanderCoreController::SetRGBHeaderLedCount(uint32_t count)
{
    // Frames arriving while the count is written are dropped by SetDirectColor instead of queueing
    // up behind the guard.
    controller_ready = false;
    {
        DeviceGuardLock lock = guard.AwaitExclusiveAccess();
        if(CorsairExchangeMayProceed(lock, name.c_str(), GetLocation()))
        {
            std::vector<uint8_t> data(CONFIG_SIZE, 0x00);
            data[0] = CONFIG_MARKER;
            // The clamp to 204 also keeps the count within the single byte it is sent in.
            data[1] = static_cast<uint8_t>(std::min(count, MAX_RGB_HEADER_LEDS));
            WriteData(ENDPOINT_RGB_HEADER, TYPE_RGB_HEADER, data.data(), static_cast<uint16_t>(data.size()));
        }
    }
    controller_ready = true;
}

// Port 0 takes only as much room as it has LEDs, while fan slots have a fixed size. With 24 pump
// LEDs the first fan starts at byte 72, the second at 174, and the frame is 72 + 612 = 684 bytes
// long. Unused slot bytes stay zero, and zones after the seventh are ignored.
std::vector<uint8_t> CorsairCommanderCoreController::BuildColorFrame(const std::vector<rgb_color>& colors,
                                                                     const std::vector<zone>& zones,
                                                                     uint32_t port0_max_leds)
{
    uint32_t             port0 = zones.empty() ? 0 : std::min(zones[0].leds_count, port0_max_leds);
    std::size_t          slots_at = 3 * static_cast<std::size_t>(port0);    // the fan slots follow port 0
    std::vector<uint8_t> frame(slots_at + FAN_PORTS * FAN_SLOT_BYTES, 0x00);

    uint64_t first_color = 0;    // running LED index into the colours
    for(std::size_t z = 0; z < zones.size() && z <= FAN_PORTS; z++)
    {
        uint32_t    room  = z == 0 ? port0 : FAN_SLOT_LEDS;
        std::size_t start = z == 0 ? 0 : slots_at + (z - 1) * FAN_SLOT_BYTES;
        uint64_t    leds  = std::min(zones[z].leds_count, room);
        for(uint64_t i = 0; i < leds && first_color + i < colors.size(); i++)
        {
            PutRGB(&frame[start + 3 * i], colors[first_color + i]);
        }
        // Advances by the zone's full count, not by the number sent: a fan zone of 40 LEDs sends
        // 34 colours, but the next zone's colours still begin 40 further on.
        first_color += zones[z].leds_count;
    }
    return frame;
}

void CorsairCommanderCoreController::SetDirectColor(const std::vector<rgb_color>& colors,
                                                    const std::vector<zone>& zones)
{
    std::lock_guard<std::mutex> lock(frame_mutex);
    // The very first frame passes since no time is recorded yet. A dropped frame is not stored
    // either, so it does not become the one the keep-alive repeats.
    if(!controller_ready || (last_update_time && Clock::Now() - *last_update_time <= MIN_FRAME_GAP))
    {
        return;
    }
    SendFrameLocked(colors, zones);
}

// The caller must hold frame_mutex, since the stored frame and time are replaced here. The time is
// taken before the write, so the frame gap counts from the start of one transfer to the next
// request.
void CorsairCommanderCoreController::SendFrameLocked(const std::vector<rgb_color>& colors,
                                                     const std::vector<zone>& zones)
{
    last_colors              = colors;
    last_zones               = zones;
    std::vector<uint8_t> frame = BuildColorFrame(colors, zones, GetPortZeroMaxLeds());
    last_update_time         = Clock::Now();
    WriteData(ENDPOINT_COLORS, TYPE_COLORS, frame.data(), static_cast<uint16_t>(frame.size()));
}

// Takes no lock itself, so it must run with frame_mutex held, which is why the constructor hands
// that mutex to the thread. The returned duration is the wait until the next step: checks come
// about every second, and a frame is repeated once more than ten seconds have passed.
Clock::duration CorsairCommanderCoreController::KeepaliveStep()
{
    Clock::time_point now = Clock::Now();
    if(!controller_ready || (last_update_time && now - *last_update_time <= KEEPALIVE_IDLE))
    {
        return KEEPALIVE_TICK;
    }
    if(last_colors.empty())
    {
        // No frame yet: a firmware request keeps the hub listening. The hub answers it like any
        // request, so the answer is read here; left queued, the next exchange would take it for its own.
        last_update_time          = now;
        std::vector<uint8_t> ping = Packet({0x02, 0x13});
        SendExchange(ping);
    }
    else
    {
        // Copies are passed because SendFrameLocked assigns its arguments to last_colors and
        // last_zones, which would otherwise be the same objects.
        std::vector<rgb_color> colors = last_colors;
        std::vector<zone>      zones  = last_zones;
        SendFrameLocked(colors, zones);
    }
    return KEEPALIVE_TICK;
}
