/*
 * Drives the two-channel hub over a serial port. Initialize opens the port and asks each channel
 * for its LED count, and from then on colours and effects both leave through SendPacket as fixed
 * 125-byte packets. An effect with several colours becomes a series of packets, one per colour.
 * Queries count channels from 1, while the sending methods count from 0 and add 1 inside the
 * packet.
 */
#include "NZXTHuePlusController.h"

#include "Clock.h"
#include "Controllers/NZXTHue2Controller/NZXTChannelAdapter.h"
#include "serial/serial_port.h"

#include <algorithm>
#include <array>

namespace
{
constexpr int         BAUD_RATE          = 256000;
constexpr std::size_t PACKET_SIZE        = 125;
constexpr std::size_t PACKET_LED_BYTE    = 5;
constexpr uint8_t     PACKET_START       = 0x4B;
constexpr uint8_t     DIRECT_MODE        = 0x0E;
constexpr uint8_t     QUERY_LEDS         = 0x8D;
constexpr int         QUERY_REPLY_SIZE   = 5;
constexpr long long   QUERY_WAIT_MS      = 50;
constexpr long long   PACKET_PAUSE_MS    = 5;
// Up to eight effect colours each fill a packet of their own.
constexpr uint32_t    MAX_COLOR_PACKETS  = 8;
// Accessory kind 1 is a fan of 8 LEDs; strips have 10.
constexpr uint8_t     FAN_KIND           = 1;
}

// Defaulted here, not in the header, because destroying the unique_ptr needs the full serial_port
// type, which the header only declares forward.
HuePlusController::HuePlusController()  = default;
HuePlusController::~HuePlusController() = default;

void HuePlusController::Initialize(const std::string& name)
{
    port_name  = name;
    serialport = std::make_unique<serial_port>(port_name.c_str(), BAUD_RATE);
    channel_led_counts[0] = GetLEDsOnChannel(1);
    channel_led_counts[1] = GetLEDsOnChannel(2);
}

uint32_t HuePlusController::GetLEDsOnChannel(uint8_t channel)
{
    if(!serialport)
    {
        return 0;
    }
    // Drops leftover input, so that the five bytes read below belong to this query.
    serialport->serial_flush_rx();
    const char query[2] = {static_cast<char>(QUERY_LEDS), static_cast<char>(channel)};
    serialport->serial_write(query, sizeof(query));
    Clock::SleepMs(QUERY_WAIT_MS);

    uint8_t reply[QUERY_REPLY_SIZE] = {};
    if(serialport->serial_read(reinterpret_cast<char*>(reply), QUERY_REPLY_SIZE) < QUERY_REPLY_SIZE)
    {
        return 0;
    }
    // Byte 3 is the accessory kind and byte 4 the number of accessories: kind 1 with 3 units gives
    // 24 LEDs, another kind with 4 gives 40.
    return reply[4] * (reply[3] == FAN_KIND ? 8u : 10u);
}

void HuePlusController::SetChannelLEDs(uint8_t channel, const rgb_color* colors, uint32_t count)
{
    count = std::min(count, MAX_LEDS_PER_CHANNEL);
    uint8_t color_bytes[3 * MAX_LEDS_PER_CHANNEL] = {};
    PutNZXTColorBytes(color_bytes, colors, count);
    SendPacket(channel, DIRECT_MODE, false, 0, 0, count, color_bytes);
}

void HuePlusController::SetChannelEffect(uint8_t channel, uint8_t mode, uint8_t speed, bool direction,
                                         const rgb_color* colors, uint32_t count)
{
    if(!colors || count == 0)
    {
        SendPacket(channel, mode, direction, 0, speed, 0, nullptr);
        return;
    }
    uint8_t color_bytes[3 * MAX_LEDS_PER_CHANNEL] = {};
    // The colour index has only three bits in the packet, enough for 0 to 7. More than eight
    // colours therefore go out as a single packet with one colour per LED.
    if(count > MAX_COLOR_PACKETS)
    {
        count = std::min(count, MAX_LEDS_PER_CHANNEL);
        PutNZXTColorBytes(color_bytes, colors, count);
        SendPacket(channel, mode, direction, 0, speed, count, color_bytes);
        return;
    }
    for(uint32_t i = 0; i < count; i++)
    {
        // Repeats one colour across all 40 LEDs. Three colours thus make three full packets with
        // indices 0, 1 and 2.
        for(uint32_t led = 0; led < MAX_LEDS_PER_CHANNEL; led++)
        {
            PutNZXTColorBytes(color_bytes + 3 * led, &colors[i], 1);
        }
        SendPacket(channel, mode, direction, static_cast<uint8_t>(i), speed, MAX_LEDS_PER_CHANNEL, color_bytes);
    }
}

void HuePlusController::SendPacket(uint8_t channel, uint8_t mode, bool direction, uint8_t color_idx, uint8_t speed,
                                   uint32_t led_count, const uint8_t* color_bytes)
{
    std::array<uint8_t, PACKET_SIZE> packet{};
    packet[0] = PACKET_START;
    packet[1] = static_cast<uint8_t>(channel + 1);
    packet[2] = mode;
    packet[3] = static_cast<uint8_t>((direction ? 1 : 0) << 4);
    // Index in the top three bits, speed below: index 2 with speed 3 gives 0x43. A speed above 31
    // would spill into the index.
    packet[4] = static_cast<uint8_t>((color_idx << 5) | speed);
    if(color_bytes)
    {
        std::copy_n(color_bytes, 3 * std::min(led_count, MAX_LEDS_PER_CHANNEL), packet.begin() + PACKET_LED_BYTE);
    }
    if(serialport)
    {
        serialport->serial_write(reinterpret_cast<const char*>(packet.data()), static_cast<int>(packet.size()));
    }
    Clock::SleepMs(PACKET_PAUSE_MS);
}

std::string HuePlusController::GetLocation() const
{
    return "COM: " + port_name;
}
