#include "LianLiGAIITrinityController.h"

#include "Controllers/Common/ColorBytes.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint8_t     REPORT_ID        = 0x01;
constexpr uint8_t     CMD_MODE         = 0x83;
constexpr uint8_t     CMD_FIRMWARE     = 0x86;
constexpr std::size_t TEXT_OFFSET      = 6;
constexpr std::size_t TEXT_END         = 63;    // a terminator whatever it holds
constexpr std::size_t SERIAL_MAX_CHARS = 255;
constexpr std::size_t COLOUR_OFFSET    = 10;
constexpr std::size_t DIRECTION_OFFSET = 22;
constexpr uint8_t     DIRECT_MODE      = 3;    // the rings' own colours, no speed

// What each mode value fills beyond mode, brightness and speed.
struct ModeFields
{
    uint8_t colours;
    bool    direction;
};

constexpr std::array<ModeFields, 16> MODE_FIELDS = {{
    {0, false},    // 0: no mode
    {0, true},     // 1
    {0, false},    // 2
    {2, false},    // 3: inner and outer ring
    {2, false},    // 4
    {2, false},    // 5
    {4, true},     // 6
    {4, true},     // 7
    {4, true},     // 8
    {2, true},     // 9
    {0, false},    // 10
    {1, false},    // 11
    {2, false},    // 12
    {4, false},    // 13
    {2, true},     // 14
    {0, true},     // 15
}};
}

std::string ParseGAIITrinityFirmwareText(const uint8_t* reply, std::size_t length)
{
    const std::size_t end = std::min(length, TEXT_END);
    if(!reply || end <= TEXT_OFFSET)
    {
        return "";
    }
    const uint8_t* first = reply + TEXT_OFFSET;
    const uint8_t* last  = std::find(first, reply + end, 0);
    return std::string(first, last);
}

LianLiGAIITrinityController::LianLiGAIITrinityController(hid_device* handle, const char* path)
    : dev(handle, path ? path : "", "LianLiGAIITrinity")
{
}

std::optional<std::string> LianLiGAIITrinityController::ReadFirmwareText()
{
    std::array<uint8_t, REPORT_SIZE> reply = {};
    const int                        read  = dev.Read(reply.data(), reply.size(), READ_TIMEOUT_MS);
    if(read <= 0)
    {
        return std::nullopt;
    }
    return ParseGAIITrinityFirmwareText(reply.data(), static_cast<std::size_t>(read));
}

std::pair<std::string, std::string> LianLiGAIITrinityController::ReadSerialAndVersion()
{
    std::string serial = dev.ReadString(hid_get_serial_number_string, SERIAL_MAX_CHARS);

    const uint8_t request[] = {REPORT_ID, CMD_FIRMWARE};
    dev.Send(HidReportKind::Output, request, REPORT_SIZE);

    // The second reply is not awaited once the first has failed to come.
    std::optional<std::string> first = ReadFirmwareText();
    std::optional<std::string> second = first ? ReadFirmwareText() : std::nullopt;
    if(!second)
    {
        return {serial, ""};
    }
    std::string version = *first + " (" + *second + ")";
    std::replace(version.begin(), version.end(), ',', ' ');
    version.resize(std::min(version.size(), MAX_VERSION_CHARS));
    return {serial, version};
}

void LianLiGAIITrinityController::SendModeReport(uint8_t mode_value, uint8_t brightness, uint8_t speed,
                                                 uint8_t direction_left, std::span<const rgb_color> colours)
{
    if(mode_value < 1 || mode_value >= MODE_FIELDS.size())
    {
        return;
    }
    const ModeFields& fields = MODE_FIELDS[mode_value];

    std::array<uint8_t, REPORT_SIZE> report = {REPORT_ID, CMD_MODE, 0x00, 0x00, 0x00, 0x13, 0x02};
    report[7] = mode_value;
    report[8] = brightness;
    report[9] = mode_value == DIRECT_MODE ? 0 : speed;
    for(std::size_t i = 0; i < fields.colours; i++)
    {
        PutRGB(report.data() + COLOUR_OFFSET + 3 * i, i < colours.size() ? colours[i] : 0);
    }
    if(fields.direction)
    {
        report[DIRECTION_OFFSET] = direction_left;
    }
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}
