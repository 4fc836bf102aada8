#include "SayoDeviceController.h"

#include "Controllers/Common/ColorBytes.h"
#include "LogManager.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint8_t  REPORT_ID      = 0x21;
constexpr uint8_t  FRAME_TAG      = 0x12;
// Bytes 0 and 1 of the frame, read as one little-endian word, start the sum.
constexpr uint16_t CHECKSUM_START = (FRAME_TAG << 8) | REPORT_ID;

// Input reports are thrown away; more than this many at once means the
// device keeps talking, and the next frame drains again.
constexpr int MAX_DRAINED_REPORTS = 64;

constexpr std::array<uint8_t, 6> SAVE_COMMAND = {0x06, 0x00, 0x0D, 0x00, 0x96, 0x72};

// The lighting command: its length word and a fixed header whose meaning is
// unknown, then the mode byte at 20, two fixed bytes and the colour at 24.
constexpr std::size_t                       LIGHTING_COMMAND_SIZE = 27;
constexpr std::size_t                       LIGHTING_MODE_OFFSET  = 20;
constexpr std::size_t                       LIGHTING_COLOR_OFFSET = 24;
constexpr std::array<uint8_t, LIGHTING_MODE_OFFSET> LIGHTING_HEADER = {
    0x1C, 0x00, 0x11, 0x00, 0x01, 0x00, 0x00, 0x00, 0x15, 0x00,
    0x28, 0x00, 0x26, 0x00, 0x4C, 0x00, 0x26, 0x00, 0x00, 0x00};

// Little-endian 16-bit words of the command added to the start value; an
// odd last byte is added alone.
uint16_t FrameChecksum(std::span<const uint8_t> command)
{
    uint32_t sum = CHECKSUM_START;
    for(std::size_t i = 0; i < command.size(); i += 2)
    {
        uint32_t word = command[i];
        if(i + 1 < command.size())
        {
            word |= static_cast<uint32_t>(command[i + 1]) << 8;
        }
        sum += word;
    }
    return static_cast<uint16_t>(sum);
}
}

SayoDeviceController::SayoDeviceController(hid_device* handle, const char* path, std::string name)
    : dev(handle, path ? path : "", "SayoDevice"), name(std::move(name))
{
}

void SayoDeviceController::SendPacket(std::span<const uint8_t> command, bool drain)
{
    if(command.size() > MAX_COMMAND_BYTES)
    {
        LOG_ERROR("[SayoDevice] SendPacket: command size (%d) is too large, rejecting", static_cast<int>(command.size()));
        return;
    }
    std::array<uint8_t, FRAME_SIZE> frame = {};
    const uint16_t checksum = FrameChecksum(command);
    frame[0] = REPORT_ID;
    frame[1] = FRAME_TAG;
    frame[2] = static_cast<uint8_t>(checksum & 0xFF);
    frame[3] = static_cast<uint8_t>(checksum >> 8);
    std::copy(command.begin(), command.end(), frame.begin() + HEADER_SIZE);
    dev.Send(HidReportKind::Output, frame, FRAME_SIZE);
    if(drain)
    {
        Drain();
    }
}

void SayoDeviceController::Drain()
{
    dev.Drain(FRAME_SIZE, MAX_DRAINED_REPORTS);
}

void SayoDeviceController::SetMode(uint8_t effect, uint8_t speed_code, rgb_color color, bool random)
{
    std::array<uint8_t, LIGHTING_COMMAND_SIZE> command = {};
    std::copy(LIGHTING_HEADER.begin(), LIGHTING_HEADER.end(), command.begin());
    // Bits 7-6 speed code, bit 4 random colour, bits 3-0 effect.
    command[LIGHTING_MODE_OFFSET]     = static_cast<uint8_t>(((speed_code * 4 + (random ? 1 : 0)) * 16) + (effect & 0x0F));
    command[LIGHTING_MODE_OFFSET + 2] = 0x80;
    command[LIGHTING_MODE_OFFSET + 3] = 0x80;
    PutRGB(&command[LIGHTING_COLOR_OFFSET], color);
    SendPacket(command, true);
}

void SayoDeviceController::SaveMode()
{
    SendPacket(SAVE_COMMAND, true);
}
