#include "ColorfulGPUController.h"

#include "Controllers/Common/Checksum.h"
#include "Controllers/Common/I2CHelpers.h"
#include "LogManager.h"
#include "i2c_smbus.h"

#include <algorithm>
#include <array>
#include <span>
#include <iterator>
#include <utility>

namespace
{
constexpr uint8_t FRAME_START[]      = {0xAA, 0xEF};
constexpr uint8_t HANDSHAKE_HEADER[] = {0xAA, 0xEF, 0x81, 0x02};
constexpr uint8_t SHORT_HEADER[]     = {0xAA, 0xEF, 0x12, 0x03, 0x01, 0xFF};
constexpr uint8_t LONG_HEADER[]      = {0xAA, 0xEF, 0x01, 0x04, 0x88, 0x26};
// The long form repeats the colour once per LED of the strip.
constexpr size_t  LONG_FORM_LEDS     = 38;
// Header, colours and the two sum bytes of the longest packet.
constexpr size_t  MAX_PACKET_BYTES   = std::size(LONG_HEADER) + 3 * LONG_FORM_LEDS + 2;

using Packet = std::array<uint8_t, MAX_PACKET_BYTES>;

// Fills `packet` with the header, `repeats` copies of the colour and the
// 16-bit sum of everything before it, low byte first; returns the bytes used.
size_t BuildPacket(Packet& packet, std::span<const uint8_t> header, size_t repeats, rgb_color color)
{
    std::ranges::copy(header, packet.begin());
    size_t used = header.size();
    for(size_t i = 0; i < repeats; i++)
    {
        packet[used++] = static_cast<uint8_t>(RGBGetRValue(color));
        packet[used++] = static_cast<uint8_t>(RGBGetGValue(color));
        packet[used++] = static_cast<uint8_t>(RGBGetBValue(color));
    }
    uint16_t sum   = AdditiveChecksum16(std::span<const uint8_t>(packet.data(), used));
    packet[used++] = static_cast<uint8_t>(sum & 0xFF);
    packet[used++] = static_cast<uint8_t>(sum >> 8);
    return used;
}

// At least AA EF 81.
bool IsHandshakeReply(std::span<const uint8_t> reply)
{
    return reply.size() >= 3 && reply[0] == FRAME_START[0] && reply[1] == FRAME_START[1]
        && reply[2] == HANDSHAKE_HEADER[2];
}
}

ColorfulGPUController::ColorfulGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name)),
      long_form(std::ranges::find(LONG_FORM_SUBDEVICES, bus->pci_subsystem_device) != std::end(LONG_FORM_SUBDEVICES))
{
}

bool ColorfulGPUController::Handshake(i2c_smbus_interface* bus, uint8_t address)
{
    // The write's result is not looked at: only the answer counts.
    Packet packet;
    size_t used = BuildPacket(packet, HANDSHAKE_HEADER, 0, 0);
    WriteRawI2C(bus, address, std::span<const uint8_t>(packet.data(), used));
    std::array<uint8_t, HANDSHAKE_REPLY_BYTES> reply;
    int                                        received = ReadRawI2C(bus, address, reply);
    LOG_DEBUG("[ColorfulGPUController] Handshake: res: %d. Expected 0xAA, 0xEF, 0x81. Received: 0x%02X, 0x%02X, 0x%02X.",
              received, reply[0], reply[1], reply[2]);
    return received >= 0 && IsHandshakeReply(std::span<const uint8_t>(reply.data(), static_cast<size_t>(received)));
}

void ColorfulGPUController::SetDirect(rgb_color color)
{
    Packet packet;
    size_t used = long_form ? BuildPacket(packet, LONG_HEADER, LONG_FORM_LEDS, color)
                            : BuildPacket(packet, SHORT_HEADER, 1, color);
    WriteRawI2C(bus, address, std::span<const uint8_t>(packet.data(), used));
}
