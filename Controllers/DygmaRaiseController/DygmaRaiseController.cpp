/*
 * Drives the keyboard over its serial port with text. Open must come before SendColors, which
 * formats the colours with ThemeLine and writes the line in one call; without a port it returns
 * quietly.
 */
#include "DygmaRaiseController.h"

namespace
{
constexpr int BAUD = 115200;
}

DygmaRaiseController::~DygmaRaiseController()
{
    if(port)
    {
        port->serial_close();
    }
}

void DygmaRaiseController::Open(const std::string& name)
{
    port_name = name;
    port      = std::make_unique<serial_port>(port_name.c_str(), BAUD);
}

std::string DygmaRaiseController::GetDeviceLocation() const
{
    return "COM: " + port_name;
}

std::string DygmaRaiseController::ThemeLine(const rgb_color* colors, std::size_t count)
{
    std::string line = "led.theme";
    // A value takes at most four characters, a space and three digits, so a colour needs up to 12;
    // the extra one is the newline. Colour (255, 0, 16) adds " 255 0 16".
    line.reserve(line.size() + count * 12 + 1);
    for(std::size_t i = 0; i < count; i++)
    {
        for(unsigned value : {RGBGetRValue(colors[i]), RGBGetGValue(colors[i]), RGBGetBValue(colors[i])})
        {
            line += ' ';
            line += std::to_string(value);
        }
    }
    line += '\n';
    return line;
}

void DygmaRaiseController::SendColors(const rgb_color* colors, std::size_t count)
{
    if(!port)
    {
        return;
    }
    const std::string line = ThemeLine(colors, count);
    port->serial_write(line.data(), static_cast<int>(line.size()));
}
