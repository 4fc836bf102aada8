#include "WootingV1KeyboardController.h"

#include "Controllers/Common/Checksum.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr std::size_t CHANNELS_PER_PART = 24;
constexpr std::size_t PART_OFFSET       = 6;
// Within a part, the red byte of a channel; its green byte is 16 on and
// its blue byte 32 on. Bytes 6, 7, 14 and 15 of every block stay unused.
constexpr uint8_t CHANNEL_POSITION[CHANNELS_PER_PART] = {0,  1,  2,  3,  4,  5,  8,  9,  10, 11, 12, 13,
                                                         48, 49, 50, 51, 52, 53, 56, 57, 58, 59, 60, 61};
constexpr uint8_t GREEN_OFFSET = 16;
constexpr uint8_t BLUE_OFFSET  = 32;
// The two bytes naming each part on the wire.
constexpr uint8_t PART_CODE[WootingV1KeyboardController::PART_COUNT][2] = {
    {0x00, 0x00}, {0x00, 0x60}, {0x01, 0x00}, {0x01, 0x60}, {0x02, 0x00}};
// The last part carries channels 96 and up.
constexpr uint8_t LAST_PART_FIRST_CHANNEL = 96;
}

WootingV1KeyboardController::WootingV1KeyboardController(hid_device* dev_handle, const char* path, uint32_t type,
                                                         std::string name)
    : WootingKeyboardController(dev_handle, path, type, std::move(name)), max_channel(LAST_CHANNEL)
{
}

void WootingV1KeyboardController::SendDirect(const rgb_color* frame, std::size_t count)
{
    uint8_t parts[PART_COUNT][PART_SIZE] = {};
    const std::size_t cells = frame ? std::min(count, WOOTING_V1_CHANNELS.size()) : 0;
    for(std::size_t i = 0; i < cells; i++)
    {
        // An empty cell reads as channel 255 and is skipped with the rest.
        const uint8_t channel = static_cast<uint8_t>(WOOTING_V1_CHANNELS[i] & 0xFF);
        if(channel > max_channel)
        {
            continue;
        }
        uint8_t* part = parts[channel / CHANNELS_PER_PART];
        const uint8_t at = CHANNEL_POSITION[channel % CHANNELS_PER_PART];
        part[at]                = static_cast<uint8_t>(RGBGetRValue(frame[i]));
        part[at + GREEN_OFFSET] = static_cast<uint8_t>(RGBGetGValue(frame[i]));
        part[at + BLUE_OFFSET]  = static_cast<uint8_t>(RGBGetBValue(frame[i]));
    }

    for(uint8_t part = 0; part < PART_COUNT - 1; part++)
    {
        SendColorPart(part, parts[part]);
    }
    if(max_channel >= LAST_PART_FIRST_CHANNEL)
    {
        SendColorPart(PART_COUNT - 1, parts[PART_COUNT - 1]);
    }
}

bool WootingV1KeyboardController::SendColorPart(uint8_t part, const uint8_t* part_bytes)
{
    if(part >= PART_COUNT || !part_bytes)
    {
        return false;
    }
    std::vector<uint8_t> report(REPORT_SIZE, 0x00);
    report[1] = 0xD0;
    report[2] = 0xDA;
    report[3] = 0x0B;
    report[4] = PART_CODE[part][0];
    report[5] = PART_CODE[part][1];
    std::copy(part_bytes, part_bytes + PART_SIZE, report.begin() + PART_OFFSET);
    const uint16_t crc = Crc16(std::span<const uint8_t>(report.data(), CRC_OFFSET), 0x0000);
    report[CRC_OFFSET]     = static_cast<uint8_t>(crc & 0xFF);
    report[CRC_OFFSET + 1] = static_cast<uint8_t>(crc >> 8);
    // The keyboard gives nothing back worth acting on.
    Write(report);
    return true;
}
