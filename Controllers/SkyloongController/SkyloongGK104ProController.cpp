#include "SkyloongGK104ProController.h"

#include "Controllers/Common/Checksum.h"
#include "Controllers/Common/ColorBytes.h"

#include <algorithm>

namespace
{
constexpr std::size_t CRC_OFFSET      = 7;
constexpr std::size_t DATA_OFFSET     = 9;
constexpr uint8_t     DATA_SUBCOMMAND = 0x01;
constexpr uint8_t     SHOW_VALUE      = 0x02;
constexpr uint8_t     TAKE_OVER_VALUE = 0x05;
constexpr uint8_t     HAND_BACK_VALUE = 0x04;
// CRC-16/IBM-3740 starts from all ones.
constexpr uint16_t    CRC_INITIAL     = 0xFFFF;
}

SkyloongGK104ProController::SkyloongGK104ProController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "Skyloong")
{
    SendCommand(CMD_PREPARE, 0x00);
    SendCommand(CMD_LIGHTING, TAKE_OVER_VALUE);
    SendCommand(CMD_PREPARE, 0x00);
}

SkyloongGK104ProController::~SkyloongGK104ProController()
{
    SendCommand(CMD_LIGHTING, HAND_BACK_VALUE);
}

bool SkyloongGK104ProController::SendReport(std::vector<uint8_t>& report)
{
    // Computed with its own two bytes still zero.
    const uint16_t crc      = Crc16(report, CRC_INITIAL);
    report[CRC_OFFSET]     = static_cast<uint8_t>(crc & 0xFF);
    report[CRC_OFFSET + 1] = static_cast<uint8_t>(crc >> 8);
    return dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

bool SkyloongGK104ProController::SendCommand(uint8_t command, uint8_t value)
{
    std::vector<uint8_t> report(REPORT_SIZE, 0x00);
    report[1] = command;
    report[2] = value;
    return SendReport(report);
}

bool SkyloongGK104ProController::SendData(uint32_t offset, const uint8_t* data, std::size_t length)
{
    if(!data || length == 0 || length > MAX_DATA_BYTES)
    {
        return false;
    }
    std::vector<uint8_t> report(REPORT_SIZE, 0x00);
    report[1] = CMD_DATA;
    report[2] = DATA_SUBCOMMAND;
    report[3] = static_cast<uint8_t>(offset & 0xFF);
    report[4] = static_cast<uint8_t>((offset >> 8) & 0xFF);
    report[5] = static_cast<uint8_t>((offset >> 16) & 0xFF);
    report[6] = static_cast<uint8_t>(length);
    std::copy(data, data + length, report.begin() + DATA_OFFSET);
    return SendReport(report);
}

void SkyloongGK104ProController::SendColors(std::vector<rgb_color> colors, const std::vector<led>& leds,
                                            uint8_t brightness)
{
    uint8_t image[IMAGE_SIZE] = {};
    for(std::size_t i = 0; i < leds.size() && i < colors.size(); i++)
    {
        const uint32_t slot = leds[i].value;
        if(slot >= SLOT_COUNT)
        {
            continue;
        }
        uint8_t* at = image + slot * BYTES_PER_SLOT;
        PutRGB(at, colors[i]);
        at[3] = brightness;
    }

    // Write results are not acted on: the next update rewrites everything.
    for(std::size_t offset = 0; offset < IMAGE_SIZE; offset += MAX_DATA_BYTES)
    {
        SendData(static_cast<uint32_t>(offset), image + offset, std::min(MAX_DATA_BYTES, IMAGE_SIZE - offset));
    }
    SendCommand(CMD_DATA, SHOW_VALUE);
}
