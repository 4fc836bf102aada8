#include "LightSaltController.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace
{
constexpr int     READ_TIMEOUT_MS  = 100;
constexpr uint8_t CMD_PREFIX       = 0xFE;
constexpr uint8_t FIRST_LAYER      = 3;
constexpr size_t  INFO_TEXT_OFFSET = 3;
constexpr size_t  STRING_CHARS     = 128;
constexpr size_t  MAX_LAYERS       = 4;
constexpr size_t  COLOR_DATA_START = 3;

enum Command : uint8_t
{
    CMD_APPLY      = 0x01,
    CMD_EFFECT     = 0x03,
    CMD_FILTER     = 0x04,
    CMD_BRIGHTNESS = 0x05,
    CMD_SAVE       = 0xF0,
    CMD_INFO       = 0xF5,
    CMD_IDENTITY   = 0xFF,
};
// The information query's argument; its meaning is unknown.
constexpr uint8_t INFO_ARGUMENT = 0x06;

constexpr const char* MAKER = "Light&Salt";

const std::map<std::string, int>& DeviceIds()
{
    static const std::map<std::string, int> ids = {
        {"Light&Salt_keyboard1", LightSaltController::KIND_KEYBOARD},
        {"Light&Salt_KEY_PAD", LightSaltController::KIND_KEYPAD},
    };
    return ids;
}

// Effect codes by mode value and direction (Left, Right, Up, Down,
// Horizontal, Vertical); 0 where a mode has no code for a direction.
constexpr size_t   EFFECT_ROWS       = 18;
constexpr size_t   EFFECT_DIRECTIONS = 6;
constexpr uint16_t EFFECT_CODES[EFFECT_ROWS][EFFECT_DIRECTIONS] = {
    {0, 0, 0, 0, 0, 0},
    {0x0100, 0, 0, 0, 0, 0},
    {0x0400, 0, 0, 0, 0, 0},
    {0x0700, 0, 0, 0, 0, 0},
    {0x0A00, 0, 0, 0, 0, 0},
    {0x0D00, 0, 0, 0, 0, 0},
    {0x0E00, 0, 0, 0, 0, 0},
    {0x0F00, 0, 0, 0, 0, 0},
    {0x1100, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0x3301, 0x3302},
    {0x3402, 0x3401, 0, 0, 0, 0},
    {0x3502, 0x3501, 0, 0, 0, 0},
    {0x3602, 0x3601, 0, 0, 0, 0},
    {0x3802, 0x3801, 0, 0, 0, 0},
    {0, 0, 0x3901, 0x3902, 0, 0},
    {0, 0, 0x3A01, 0x3A02, 0, 0},
    {0, 0, 0, 0, 0x3702, 0x3701},
    {0x3B02, 0x3B01, 0, 0, 0, 0},
};
}

std::string LightSaltReplyText(const uint8_t* reply, std::size_t size, std::size_t offset)
{
    if(!reply || offset >= size)
    {
        return {};
    }
    const char* text = reinterpret_cast<const char*>(reply + offset);
    return std::string(text, strnlen(text, size - offset));
}

LightSaltController::LightSaltController(hid_device* handle, const hid_device_info& info)
    : dev(handle, info.path ? info.path : "", "LightSaltController")
{
    manufacturer = dev.ReadString(hid_get_manufacturer_string, STRING_CHARS);
    product      = dev.ReadString(hid_get_product_string, STRING_CHARS);
    if(manufacturer.find(MAKER) != std::string::npos && product.find(MAKER) != std::string::npos)
    {
        QueryIdentity();
    }
}

bool LightSaltController::Exchange(std::initializer_list<uint8_t> request, uint8_t* reply)
{
    return dev.SendCommand(request, REPORT_SIZE)
        && dev.Read(reply, REPLY_SIZE, READ_TIMEOUT_MS) == static_cast<int>(REPLY_SIZE);
}

void LightSaltController::QueryIdentity()
{
    std::array<uint8_t, REPLY_SIZE> reply{};
    if(Exchange({CMD_PREFIX, CMD_INFO, INFO_ARGUMENT}, reply.data()))
    {
        info_string = LightSaltReplyText(reply.data(), reply.size(), INFO_TEXT_OFFSET);
    }
    reply.fill(0);
    if(Exchange({CMD_PREFIX, CMD_IDENTITY}, reply.data()))
    {
        // Two texts: the id, then the version after the id's zero byte. A
        // reply without one holds the id alone.
        device_id      = LightSaltReplyText(reply.data(), reply.size(), 0);
        version_string = LightSaltReplyText(reply.data(), reply.size(), device_id.size() + 1);
    }
    auto known = DeviceIds().find(device_id);
    kind       = known == DeviceIds().end() ? KIND_UNKNOWN : known->second;
}

int LightSaltController::GetKind() const
{
    return kind;
}

std::string LightSaltController::GetInfoString() const
{
    return info_string;
}

std::string LightSaltController::GetVersionString() const
{
    return version_string;
}

std::string LightSaltController::GetLocation() const
{
    return dev.Location();
}

std::string LightSaltController::GetSerialString()
{
    return dev.SerialString();
}

void LightSaltController::SetEffect(int value, uint32_t direction, uint32_t speed)
{
    uint16_t code = 0;
    if(value >= 0 && static_cast<size_t>(value) < EFFECT_ROWS)
    {
        const uint16_t* row = EFFECT_CODES[value];
        code                = direction < EFFECT_DIRECTIONS ? row[direction] : 0;
        // An effect without directions has its one code under Left; it keeps
        // it whatever direction is stored.
        if(std::count(row, row + EFFECT_DIRECTIONS, 0) == EFFECT_DIRECTIONS - 1 && row[0] != 0)
        {
            code = row[0];
        }
    }
    dev.SendCommand({CMD_PREFIX, CMD_EFFECT, static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF),
                     static_cast<uint8_t>(speed)},
                    REPORT_SIZE);
}

void LightSaltController::SetBrightness(uint32_t brightness)
{
    dev.SendCommand({CMD_PREFIX, CMD_BRIGHTNESS, static_cast<uint8_t>(brightness)}, REPORT_SIZE);
}

void LightSaltController::SetFilterColor(rgb_color color)
{
    dev.SendCommand({CMD_PREFIX, CMD_FILTER, static_cast<uint8_t>(RGBGetRValue(color)),
                     static_cast<uint8_t>(RGBGetGValue(color)), static_cast<uint8_t>(RGBGetBValue(color))},
                    REPORT_SIZE);
}

void LightSaltController::SendColorData(const std::vector<rgb_color>& colors, int layer_count, int packets_per_layer,
                                        int colors_per_packet)
{
    // Each colour takes three bytes after the layer and the first slot's number.
    if(layer_count < 0 || packets_per_layer < 0 || colors_per_packet < 0
       || COLOR_DATA_START + 3 * static_cast<size_t>(colors_per_packet) > REPORT_SIZE)
    {
        return;
    }
    std::array<uint8_t, REPORT_SIZE> report{};
    size_t                           next = 0;
    for(int j = 0; j < layer_count; j++)
    {
        for(int k = 0; k < packets_per_layer; k++)
        {
            report[1] = static_cast<uint8_t>(FIRST_LAYER + j);
            report[2] = static_cast<uint8_t>(k * colors_per_packet + 1);
            for(int n = 0; n < colors_per_packet; n++, next++)
            {
                rgb_color c  = next < colors.size() ? colors[next] : 0;
                size_t    at = COLOR_DATA_START + 3 * static_cast<size_t>(n);
                report[at]     = static_cast<uint8_t>(RGBGetRValue(c));
                report[at + 1] = static_cast<uint8_t>(RGBGetGValue(c));
                report[at + 2] = static_cast<uint8_t>(RGBGetBValue(c));
            }
            dev.Send(HidReportKind::Output, report, REPORT_SIZE);
        }
    }
}

void LightSaltController::SendLayers(uint8_t command, int count)
{
    std::array<uint8_t, REPORT_SIZE> report{};
    report[1] = CMD_PREFIX;
    report[2] = command;
    for(int j = 0; j < count && static_cast<size_t>(j) < MAX_LAYERS; j++)
    {
        report[3 + static_cast<size_t>(j)] = static_cast<uint8_t>(FIRST_LAYER + j);
    }
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void LightSaltController::ApplyLayers(int count)
{
    SendLayers(CMD_APPLY, count);
}

void LightSaltController::SaveLayers(int count)
{
    SendLayers(CMD_SAVE, count);
}
