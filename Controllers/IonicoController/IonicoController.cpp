#include "IonicoController.h"

#include <array>
#include <limits>

namespace
{
constexpr std::size_t FEATURE_SIZE = 9;

enum Command : uint8_t
{
    CMD_MODE   = 0x08,
    CMD_OFF    = 0x09,
    CMD_BLOCK  = 0x12,
    CMD_SLOT   = 0x14,
    CMD_SAVE   = 0x1A,
};
constexpr uint8_t BLOCK_BEGIN = 0x00;
constexpr uint8_t BLOCK_END   = 0x01;
// Slots are numbered from 1 in one byte.
constexpr std::size_t MAX_SLOTS = std::numeric_limits<uint8_t>::max();
}

IonicoController::IonicoController(hid_device* handle, const char* path, uint16_t product_id, std::string name)
    : HidFamilyController(handle, path, std::move(name), "IonicoController"), product_id(product_id)
{
}

uint16_t IonicoController::GetProductID() const
{
    return product_id;
}

void IonicoController::SendFeature(std::initializer_list<uint8_t> bytes)
{
    dev.Send(HidReportKind::Feature, std::span<const uint8_t>(bytes.begin(), bytes.size()), FEATURE_SIZE);
}

void IonicoController::SetMode(uint8_t mode, uint8_t speed, uint8_t brightness)
{
    // Byte 6 (0x08) is fixed; its meaning is unknown.
    SendFeature({0x00, CMD_MODE, 0x02, mode, speed, brightness, 0x08});
}

void IonicoController::TurnOff()
{
    SendFeature({0x00, CMD_OFF, 0x02});
}

void IonicoController::SaveMode()
{
    // Bytes 3, 4 and 8 are fixed; their meaning is unknown.
    SendFeature({0x00, CMD_SAVE, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0x01});
}

void IonicoController::SetColors(uint32_t device_type, const std::vector<rgb_color>& colors, bool per_slot)
{
    if(device_type == DEVICE_TYPE_KEYBOARD || (device_type == DEVICE_TYPE_LEDSTRIP && per_slot))
    {
        SendSlots(colors);
    }
    else if(device_type == DEVICE_TYPE_LEDSTRIP)
    {
        SendBlock(colors);
    }
}

void IonicoController::SendSlots(const std::vector<rgb_color>& colors)
{
    for(std::size_t i = 0; i < colors.size() && i < MAX_SLOTS; i++)
    {
        SendFeature({0x00, CMD_SLOT, 0x00, static_cast<uint8_t>(i + 1), static_cast<uint8_t>(RGBGetRValue(colors[i])),
                     static_cast<uint8_t>(RGBGetGValue(colors[i])), static_cast<uint8_t>(RGBGetBValue(colors[i]))});
    }
}

void IonicoController::SendBlock(const std::vector<rgb_color>& colors)
{
    // Red, blue, green per colour from byte 1; what does not fit in the
    // report is left out (the 22nd colour keeps only its red).
    std::array<uint8_t, BLOCK_REPORT_SIZE> block = {};
    std::size_t                            at    = 1;
    for(std::size_t i = 0; i < colors.size() && at < block.size(); i++)
    {
        const uint8_t rbg[3] = {static_cast<uint8_t>(RGBGetRValue(colors[i])), static_cast<uint8_t>(RGBGetBValue(colors[i])),
                                static_cast<uint8_t>(RGBGetGValue(colors[i]))};
        for(std::size_t c = 0; c < 3 && at < block.size(); c++)
        {
            block[at++] = rbg[c];
        }
    }
    SendFeature({0x00, CMD_BLOCK, 0x00, BLOCK_BEGIN});
    dev.Send(HidReportKind::Output, block, BLOCK_REPORT_SIZE);
    SendFeature({0x00, CMD_BLOCK, 0x00, BLOCK_END});
}
