#include "ColorfulGPUController.h"

#include "Controllers/Common/Checksum.h"
#include "Controllers/Common/I2CHelpers.h"
#include "LogManager.h"
#include "i2c_smbus.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include <vector>

namespace
{
constexpr uint8_t FRAME_START[]      = {0xAA, 0xEF};
constexpr uint8_t HANDSHAKE_HEADER[] = {0xAA, 0xEF, 0x81, 0x02};
constexpr uint8_t SHORT_HEADER[]     = {0xAA, 0xEF, 0x12, 0x03, 0x01, 0xFF};
constexpr uint8_t LONG_HEADER[]      = {0xAA, 0xEF, 0x01, 0x04, 0x88, 0x26};
// The long form repeats the colour once per LED of the strip.
constexpr size_t  LONG_FORM_LEDS     = 38;

void AppendColor(std::vector<uint8_t>& packet, rgb_color color)
{
    packet.push_back(static_cast<uint8_t>(RGBGetRValue(color)));
    packet.push_back(static_cast<uint8_t>(RGBGetGValue(color)));
    packet.push_back(static_cast<uint8_t>(RGBGetBValue(color)));
}

// Closes a packet with the 16-bit sum of everything before it, low byte first.
std::vector<uint8_t> WithSum(std::vector<uint8_t> packet)
{
    uint16_t sum = AdditiveChecksum16(packet);
    packet.push_back(static_cast<uint8_t>(sum & 0xFF));
    packet.push_back(static_cast<uint8_t>(sum >> 8));
    return packet;
}

std::vector<uint8_t> HandshakePacket()
{
    return WithSum({std::begin(HANDSHAKE_HEADER), std::end(HANDSHAKE_HEADER)});
}

std::vector<uint8_t> ShortColorPacket(rgb_color color)
{
    std::vector<uint8_t> packet(std::begin(SHORT_HEADER), std::end(SHORT_HEADER));
    AppendColor(packet, color);
    return WithSum(std::move(packet));
}

std::vector<uint8_t> LongColorPacket(rgb_color color)
{
    std::vector<uint8_t> packet(std::begin(LONG_HEADER), std::end(LONG_HEADER));
    for(size_t i = 0; i < LONG_FORM_LEDS; i++)
    {
        AppendColor(packet, color);
    }
    return WithSum(std::move(packet));
}

// At least AA EF 81.
bool IsHandshakeReply(std::span<const uint8_t> reply)
{
    return reply.size() >= 3 && reply[0] == FRAME_START[0] && reply[1] == FRAME_START[1]
        && reply[2] == HANDSHAKE_HEADER[2];
}
}

ColorfulGPUController::ColorfulGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

bool ColorfulGPUController::Handshake(i2c_smbus_interface* bus, uint8_t address)
{
    // The write's result is not looked at: only the answer counts.
    WriteRawI2C(bus, address, HandshakePacket());
    std::array<uint8_t, HANDSHAKE_REPLY_BYTES> reply;
    int                                        received = ReadRawI2C(bus, address, reply);
    LOG_DEBUG("[ColorfulGPUController] Handshake: res: %d. Expected 0xAA, 0xEF, 0x81. Received: 0x%02X, 0x%02X, 0x%02X.",
              received, reply[0], reply[1], reply[2]);
    return received >= 0 && IsHandshakeReply(std::span<const uint8_t>(reply.data(), static_cast<size_t>(received)));
}

void ColorfulGPUController::SetDirect(rgb_color color)
{
    bool long_form = std::ranges::find(LONG_FORM_SUBDEVICES, bus->pci_subsystem_device)
                  != std::end(LONG_FORM_SUBDEVICES);
    std::vector<uint8_t> packet = long_form ? LongColorPacket(color) : ShortColorPacket(color);
    WriteRawI2C(bus, address, packet);
}
