#include "InstantMouseController.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE = 8;
constexpr uint8_t     REPORT_ID   = 0x07;

enum Command : uint8_t
{
    CMD_MODE  = 0x13,
    CMD_COLOR = 0x14,
};
constexpr uint8_t MODE_BYTE2      = 0xFF;    // meaning unknown
constexpr uint8_t DIRECTION_LOW   = 0x0B;    // meaning unknown; the low nibble beside the direction
// The colour goes to six slots, every second one from 0.
constexpr uint8_t COLOR_SLOTS[]   = {0, 2, 4, 6, 8, 10};

// The mouse takes 4 bits per channel, inverted.
uint8_t Inverted4(uint32_t channel)
{
    return static_cast<uint8_t>(15 - (channel >> 4));
}
}

InstantMouseController::InstantMouseController(hid_device* handle, const char* path, uint16_t product_id,
                                               std::string name)
    : HidFamilyController(handle, path, std::move(name), "InstantMouseController"), product_id(product_id)
{
}

uint16_t InstantMouseController::GetProductID() const
{
    return product_id;
}

void InstantMouseController::SendColor(rgb_color color)
{
    uint8_t r = Inverted4(RGBGetRValue(color));
    uint8_t g = Inverted4(RGBGetGValue(color));
    uint8_t b = Inverted4(RGBGetBValue(color));
    for(uint8_t slot : COLOR_SLOTS)
    {
        const std::array<uint8_t, REPORT_SIZE> report = {REPORT_ID, CMD_COLOR, static_cast<uint8_t>((slot << 4) | g),
                                                         static_cast<uint8_t>((r << 4) | b)};
        dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
    }
}

void InstantMouseController::SendMode(uint8_t mode, uint8_t speed, uint8_t brightness, uint8_t direction)
{
    const std::array<uint8_t, REPORT_SIZE> report = {
        REPORT_ID,
        CMD_MODE,
        MODE_BYTE2,
        static_cast<uint8_t>(((mode & 0x0F) << 4) | (speed & 0x0F)),
        static_cast<uint8_t>(((direction & 0x0F) << 4) | DIRECTION_LOW),
        static_cast<uint8_t>(15 - (brightness & 0x0F)),
        static_cast<uint8_t>(mode & 0xF0),
    };
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}
