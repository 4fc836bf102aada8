#include "LenovoK510Controller.h"

#include "Controllers/Common/ColorBytes.h"

#include <array>

namespace
{
constexpr uint8_t REPORT_ID          = 0x04;
constexpr uint8_t COMMAND_GET_STATE  = 0x05;
constexpr uint8_t COMMAND_SET_MODE   = 0x06;
// Sent with both commands; its meaning is not known.
constexpr uint8_t COMMAND_CLASS      = 0x38;
constexpr int     READ_TIMEOUT_MS    = 50;

// Byte positions shared by the set-mode report and the state reply.
constexpr std::size_t AT_COMMAND     = 3;
constexpr std::size_t AT_CLASS       = 4;
constexpr std::size_t AT_MODE        = 9;
constexpr std::size_t AT_BRIGHTNESS  = 10;
constexpr std::size_t AT_SPEED       = 11;
constexpr std::size_t AT_DIRECTION   = 12;
constexpr std::size_t AT_RANDOM      = 13;
constexpr std::size_t AT_COLOR       = 14;
constexpr std::size_t STATE_MIN_SIZE = AT_COLOR + 3;

using Report = std::array<uint8_t, LenovoK510Controller::REPORT_SIZE>;

Report Command(uint8_t command)
{
    Report report{};
    report[0]          = REPORT_ID;
    report[AT_COMMAND] = command;
    report[AT_CLASS]   = COMMAND_CLASS;
    return report;
}

// The keyboard has no reply to a set; a failed write leaves the next update to send it again.
void Send(hid_device* dev, const Report& report)
{
    HidSendReport(dev, HidReportKind::Output, report.data(), report.size(), report.size());
}
}

LenovoK510Controller::LenovoK510Controller(hid_device* dev_handle, const hid_device_info* info, std::string name)
    : dev(dev_handle), location(info && info->path ? info->path : ""), name(std::move(name))
{
}

std::string LenovoK510Controller::GetDeviceLocation()
{
    return "HID: " + location;
}

std::string LenovoK510Controller::GetDeviceName()
{
    return name;
}

mode LenovoK510Controller::GetCurrentMode()
{
    Send(dev.Get(), Command(COMMAND_GET_STATE));

    Report reply{};
    int    got = hid_read_timeout(dev.Get(), reply.data(), reply.size(), READ_TIMEOUT_MS);
    if(got <= 0)
    {
        return mode{};
    }
    return ParseLenovoK510State(std::span<const uint8_t>(reply.data(), static_cast<std::size_t>(got))).value_or(mode{});
}

void LenovoK510Controller::SetMode(uint32_t color_mode, rgb_color color, uint8_t mode_value, uint32_t brightness,
                                   uint32_t speed, uint32_t direction)
{
    Report report        = Command(COMMAND_SET_MODE);
    report[AT_MODE]       = mode_value;
    report[AT_BRIGHTNESS] = static_cast<uint8_t>(brightness);
    report[AT_SPEED]      = static_cast<uint8_t>(speed);
    // The keyboard knows one direction flag: set for Left and for Up.
    report[AT_DIRECTION]  = (direction == MODE_DIRECTION_LEFT || direction == MODE_DIRECTION_UP) ? 1 : 0;
    if(color_mode == MODE_COLORS_MODE_SPECIFIC)
    {
        report[AT_RANDOM] = 0;
        PutRGB(&report[AT_COLOR], color);
    }
    else
    {
        report[AT_RANDOM] = 1;
    }
    Send(dev.Get(), report);
}

std::optional<mode> ParseLenovoK510State(std::span<const uint8_t> reply)
{
    if(reply.size() < STATE_MIN_SIZE)
    {
        return std::nullopt;
    }
    mode m;
    m.value      = reply[AT_MODE];
    m.brightness = reply[AT_BRIGHTNESS];
    m.speed      = reply[AT_SPEED];
    m.direction  = reply[AT_DIRECTION];
    m.color_mode = reply[AT_RANDOM] != 0 ? MODE_COLORS_RANDOM : MODE_COLORS_MODE_SPECIFIC;
    m.colors     = {ToRGBColor(reply[AT_COLOR], reply[AT_COLOR + 1], reply[AT_COLOR + 2])};
    return m;
}
