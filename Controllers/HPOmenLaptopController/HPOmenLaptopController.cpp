#include "HPOmenLaptopController.h"

#include "platform/HpBiosWmi.h"

namespace
{
enum Command : uint32_t
{
    CMD_LIGHTING      = 0x20009,
    CMD_KEYBOARD_INFO = 0x20008,
};

enum LightingType : uint32_t
{
    TYPE_HAS_BACKLIGHT = 1,
    TYPE_READ_TABLE    = 2,
    TYPE_WRITE_TABLE   = 3,
    TYPE_BACKLIGHT     = 5,
};

constexpr uint32_t TYPE_KEYBOARD_TYPE = 0x2B;

constexpr uint8_t BACKLIGHT_ON  = 0xE4;
constexpr uint8_t BACKLIGHT_OFF = 0x64;

// A table too short to hold the four colours is left alone.
constexpr std::size_t COLOR_TABLE_MIN_BYTES =
    HPOmenLaptopController::COLOR_TABLE_FIRST + 3 * HPOmenLaptopController::ZONE_COUNT;
}

int HPOmenLaptopController::ExecuteBiosCommand(uint32_t command, uint32_t command_type,
                                               const std::vector<uint8_t>& input, std::vector<uint8_t>* output)
{
    std::vector<uint8_t> reply;
    if(!HpBiosWmi::Current()->Execute(command, command_type, input, output ? &reply : nullptr) ||
       reply.size() > HpBiosWmi::MAX_REPLY_BYTES)
    {
        return 1;
    }
    if(output)
    {
        *output = std::move(reply);
    }
    return 0;
}

bool HPOmenLaptopController::HasBacklight()
{
    std::vector<uint8_t> reply;
    return ExecuteBiosCommand(CMD_LIGHTING, TYPE_HAS_BACKLIGHT, {}, &reply) == 0 && !reply.empty() &&
           (reply[0] & 0x01) != 0;
}

int HPOmenLaptopController::GetKeyboardType()
{
    std::vector<uint8_t> reply;
    if(ExecuteBiosCommand(CMD_KEYBOARD_INFO, TYPE_KEYBOARD_TYPE, {}, &reply) != 0 || reply.empty())
    {
        return 0;
    }
    return reply[0] + 1;
}

void HPOmenLaptopController::SetBacklight(uint8_t value)
{
    if(value > 1)
    {
        return;
    }
    ExecuteBiosCommand(CMD_LIGHTING, TYPE_BACKLIGHT, {value ? BACKLIGHT_ON : BACKLIGHT_OFF, 0, 0, 0}, nullptr);
}

void HPOmenLaptopController::SetColors(const std::vector<rgb_color>& colors)
{
    if(colors.size() < ZONE_COUNT)
    {
        return;
    }
    std::vector<uint8_t> table;
    if(ExecuteBiosCommand(CMD_LIGHTING, TYPE_READ_TABLE, {}, &table) != 0 || table.size() < COLOR_TABLE_MIN_BYTES)
    {
        return;
    }
    // The table runs right, middle, left, WASD: colour 0 goes last.
    for(std::size_t i = 0; i < ZONE_COUNT; i++)
    {
        std::size_t at = COLOR_TABLE_FIRST + 3 * (ZONE_COUNT - 1 - i);
        table[at]      = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        table[at + 1]  = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        table[at + 2]  = static_cast<uint8_t>(RGBGetBValue(colors[i]));
    }
    ExecuteBiosCommand(CMD_LIGHTING, TYPE_WRITE_TABLE, table, nullptr);
}
