/*
 * Talks to a LIFX lamp over UDP with hand-laid binary messages. A sender makes a zero-filled
 * buffer of the final size, lets BuildHeader fill the common part, writes its payload at fixed
 * offsets and calls Send. SetColors chooses among three routes: one colour for a plain lamp, one
 * message for many zones on an extended lamp, or one message per changed zone. QueryZoneCount is
 * the only call that waits for an answer, and the count it stores bounds the per-zone route.
 */
#include "LIFXController.h"

#include "Clock.h"
#include "HsvColor.h"

#include <algorithm>
#include <chrono>

namespace
{
constexpr uint16_t LIFX_PROTOCOL        = 1024;
constexpr uint16_t LIFX_ADDRESSABLE     = 0x1000;
constexpr uint32_t LIFX_SOURCE          = 2;
constexpr uint16_t LIFX_KELVIN          = 3500;
constexpr uint16_t LIFX_HUE_PER_DEGREE  = 182;
constexpr rgb_color NO_COLOR            = 0xFF000000;
// Datagrams from others read while waiting for the lamp's zone state.
constexpr int      MAX_FOREIGN_DATAGRAMS = 32;

// Stores the low byte first, as the protocol requires: 0x1400 becomes 00 14. The buffer must
// already reach offset + 1.
void Put16(std::vector<uint8_t>& message, std::size_t offset, uint16_t value)
{
    message[offset]     = static_cast<uint8_t>(value);
    message[offset + 1] = static_cast<uint8_t>(value >> 8);
}

uint16_t Get16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Fills eight bytes from offset with 16-bit fields: a hue of 120 degrees becomes 120 * 182 =
// 21840, and a saturation of 255 becomes 65025, both within range.
void PutColor(std::vector<uint8_t>& message, std::size_t offset, rgb_color color)
{
    hsv_color hsv = rgb_to_hsv(color);
    Put16(message, offset, static_cast<uint16_t>(hsv.hue * LIFX_HUE_PER_DEGREE));
    Put16(message, offset + 2, static_cast<uint16_t>(hsv.saturation * 255));
    Put16(message, offset + 4, static_cast<uint16_t>(hsv.value * 255));
    Put16(message, offset + 6, LIFX_KELVIN);
}
}

LIFXController::LIFXController(const std::string& address_in, const std::string& name_in, bool multizone_in,
                               bool extended_in)
    : address(address_in), name(name_in), location("IP: " + address_in), multizone(multizone_in),
      extended_multizone(extended_in)
{
    zone_cache.fill(NO_COLOR);
    lamp_address = net_port::resolve_ipv4(address.c_str());
    port.udp_client(address.c_str(), PORT);
}

// Reads the length from message.size(), so the buffer must have its final size first; header bytes
// not written here keep the caller's zeros. The sequence byte wraps from 255 to 0.
void LIFXController::BuildHeader(std::vector<uint8_t>& message, uint16_t type)
{
    Put16(message, 0, static_cast<uint16_t>(message.size()));
    Put16(message, 2, LIFX_PROTOCOL | LIFX_ADDRESSABLE);
    message[4] = static_cast<uint8_t>(LIFX_SOURCE);
    sequence++;
    message[23] = sequence;
    Put16(message, 32, type);
}

void LIFXController::Send(const std::vector<uint8_t>& message)
{
    port.udp_write(reinterpret_cast<const char*>(message.data()), static_cast<int>(message.size()));
}

// Can block for about five seconds. On silence, an error or a malformed answer zone_count keeps
// its initial 1, and the lamp is then shown as a single light.
void LIFXController::QueryZoneCount()
{
    if(!multizone)
    {
        return;
    }
    std::vector<uint8_t> query(GET_ZONE_STATE_SIZE, 0);
    BuildHeader(query, LIFX_GET_ZONE_STATE);
    Send(query);
    port.set_receive_timeout(ZONE_QUERY_TIMEOUT_S, 0);

    // The first datagram from the lamp's address is its answer; others are
    // skipped, within the one time-out.
    Clock::time_point deadline = Clock::Now() + std::chrono::seconds(ZONE_QUERY_TIMEOUT_S);
    for(int foreign = 0; foreign <= MAX_FOREIGN_DATAGRAMS; foreign++)
    {
        uint8_t      reply[ZONE_STATE_SIZE] = {};
        net_endpoint sender;
        int          n = port.udp_listen_from(reinterpret_cast<char*>(reply), sizeof(reply), sender);
        if(n <= 0)
        {
            return;
        }
        // With no resolved address every datagram counts as foreign, so the zone count stays as it
        // was.
        if(lamp_address.empty() || sender.address != lamp_address)
        {
            // The next read gets only the time that remains: with 2300000 microseconds left, the
            // time-out becomes 2 s and 300000 microseconds.
            auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::Now()).count();
            if(left <= 0)
            {
                return;
            }
            // Below 1 ms the socket would take it as no time-out at all.
            left = std::max<long long>(left, 1000);
            port.set_receive_timeout(static_cast<int>(left / 1000000), static_cast<int>(left % 1000000));
            continue;
        }
        // Length, protocol and type must all fit before byte 36, the zone count, is taken; the
        // mask drops the flag bits above the 12-bit protocol number.
        if(static_cast<std::size_t>(n) >= ZONE_STATE_SIZE && Get16(reply) == ZONE_STATE_SIZE
           && (Get16(reply + 2) & 0x0FFF) == LIFX_PROTOCOL && Get16(reply + 32) == LIFX_ZONE_STATE)
        {
            zone_count = reply[36];
        }
        return;
    }
}

void LIFXController::SetColors(const std::vector<rgb_color>& colors)
{
    if(colors.empty())
    {
        return;
    }
    // Tested first, so extended_multizone has no effect on a lamp without multizone.
    if(!multizone)
    {
        std::vector<uint8_t> message(SET_COLOR_SIZE, 0);
        BuildHeader(message, LIFX_SET_COLOR);
        PutColor(message, 37, colors[0]);
        Send(message);
        return;
    }
    if(extended_multizone)
    {
        SetExtendedColorZones(colors);
        return;
    }
    // The cap keeps i inside zone_cache and inside the one-byte zone index.
    std::size_t zones = std::min<std::size_t>({zone_count, colors.size(), MAX_ZONES});
    for(std::size_t i = 0; i < zones; i++)
    {
        if(colors[i] == zone_cache[i])
        {
            continue;
        }
        std::vector<uint8_t> message(SET_ZONE_COLOR_SIZE, 0);
        BuildHeader(message, LIFX_SET_ZONE_COLOR);
        // The first and last zone of the range are the same, so the message paints one zone.
        message[36] = static_cast<uint8_t>(i);
        message[37] = static_cast<uint8_t>(i);
        PutColor(message, 38, colors[i]);
        message[50] = 1;
        Send(message);
        zone_cache[i] = colors[i];
    }
}

void LIFXController::SetExtendedColorZones(const std::vector<rgb_color>& colors)
{
    // 82 colours of eight bytes from offset 44 fill the 700 bytes exactly; the last starts at 44 +
    // 8 * 81 = 692.
    std::size_t          count = std::min(colors.size(), MAX_EXTENDED_COLORS);
    std::vector<uint8_t> message(SET_EXTENDED_SIZE, 0);
    BuildHeader(message, LIFX_SET_EXTENDED_ZONES);
    message[40] = 1;
    message[43] = static_cast<uint8_t>(count);
    for(std::size_t i = 0; i < count; i++)
    {
        PutColor(message, 44 + 8 * i, colors[i]);
    }
    Send(message);
}
