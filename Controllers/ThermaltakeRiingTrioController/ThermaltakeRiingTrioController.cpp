/*
 * Drives the Riing Trio hub by splitting a channel's colours into numbered 65-byte packets. The
 * constructor runs the start exchange and writes the fixed header into one buffer per channel,
 * which SetChannelLEDs then refills for each packet it sends.
 */
#include "ThermaltakeRiingTrioController.h"

#include "Controllers/ThermaltakeRiingController/ThermaltakeRiingCommon.h"

#include <algorithm>
#include <cstring>

using namespace ThermaltakeRiing;

namespace
{
constexpr int         START_READ_TIMEOUT_MS = 250;
// Fills a packet exactly: 8 + 19 * 3 = 65 bytes.
constexpr std::size_t LEDS_PER_PACKET       = 19;
constexpr std::size_t MIN_PACKETS           = 2;
// Bytes 4-5 of every packet; their meaning is not known.
constexpr uint8_t     PACKET_MARKER[]       = {0x24, 0x03};
constexpr std::size_t PACKET_NUMBER_BYTE    = 6;
constexpr std::size_t PACKET_COLORS_BYTE    = 8;
}

ThermaltakeRiingTrioController::ThermaltakeRiingTrioController(hid_device* dev_handle, const char* path)
    : dev(dev_handle, path ? path : "", "Thermaltake Riing Trio")
{
    name = ReadHubName(dev);
    SendStart(dev, REPORT_SIZE, START_READ_TIMEOUT_MS);

    for(auto& buffer : channel_buffers)
    {
        std::memcpy(buffer.data(), CMD_CHANNEL, sizeof(CMD_CHANNEL));
    }
}

std::string ThermaltakeRiingTrioController::GetLocation() const
{
    return dev.Location();
}

std::string ThermaltakeRiingTrioController::GetSerial()
{
    return dev.SerialString();
}

void ThermaltakeRiingTrioController::SetMode(uint8_t mode, uint8_t speed)
{
    current_mode  = mode;
    current_speed = speed;
}

void ThermaltakeRiingTrioController::SetChannelLEDs(uint8_t channel, const rgb_color* colors, unsigned int count)
{
    if(count == 0 || channel >= channel_buffers.size())
    {
        return;
    }
    auto& buf            = channel_buffers[channel];
    buf[CHANNEL_BYTE]    = static_cast<uint8_t>(channel + 1);
    buf[MODE_BYTE]       = PACKET_MARKER[0];
    buf[MODE_BYTE + 1]   = PACKET_MARKER[1];
    // 20 LEDs give two packets of 19 and 1, and 40 give three; 10 still give two, the second
    // without colours.
    for(std::size_t i = 0; i * LEDS_PER_PACKET < count || i < MIN_PACKETS; i++)
    {
        // The buffer still holds the previous packet, whose colours would otherwise show up behind
        // a shorter one.
        std::fill(buf.begin() + PACKET_NUMBER_BYTE + 1, buf.end(), 0);
        buf[PACKET_NUMBER_BYTE] = static_cast<uint8_t>(i + 1);
        std::size_t first       = i * LEDS_PER_PACKET;
        // With 10 LEDs the second packet starts at 19; the test keeps the unsigned 10 - 19 from
        // wrapping to a huge count.
        std::size_t n           = first < count ? std::min<std::size_t>(count - first, LEDS_PER_PACKET) : 0;
        // A null pointer is passed on without an offset, and PutGRB then writes nothing.
        PutGRB(buf.data() + PACKET_COLORS_BYTE, colors ? colors + first : nullptr, n);
        dev.Send(HidReportKind::Output, buf, REPORT_SIZE);
    }
}
