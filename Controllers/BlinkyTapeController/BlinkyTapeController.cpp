/*
 * Opens a serial port once and then writes each set of colours to it as a single frame. The
 * serialport pointer doubles as the connected flag: it is null before Initialize and after a
 * failed open, and both other methods test it.
 */
#include "BlinkyTapeController.h"

#include <algorithm>

BlinkyTapeController::BlinkyTapeController() = default;

BlinkyTapeController::~BlinkyTapeController() = default;

void BlinkyTapeController::Initialize(const std::string& name)
{
    port_name  = name;
    serialport = std::make_unique<serial_port>();
    if(!serialport->serial_open(port_name.c_str(), BAUD))
    {
        serialport.reset();
    }
}

std::string BlinkyTapeController::GetLocation() const
{
    return serialport ? "COM: " + port_name : std::string();
}

void BlinkyTapeController::SetLEDs(const std::vector<rgb_color>& colors)
{
    if(!serialport)
    {
        return;
    }
    // Three bytes per LED plus the end marker; with no LEDs the frame is the marker alone.
    std::vector<uint8_t> frame(3 * colors.size() + 1, 0);
    for(std::size_t i = 0; i < colors.size(); i++)
    {
        // Capping at 0xFE keeps the end marker unique: colour FF 80 00 goes out as FE 80 00, then
        // FF.
        frame[3 * i]     = static_cast<uint8_t>(std::min<uint32_t>(RGBGetRValue(colors[i]), MAX_COLOR_VALUE));
        frame[3 * i + 1] = static_cast<uint8_t>(std::min<uint32_t>(RGBGetGValue(colors[i]), MAX_COLOR_VALUE));
        frame[3 * i + 2] = static_cast<uint8_t>(std::min<uint32_t>(RGBGetBValue(colors[i]), MAX_COLOR_VALUE));
    }
    frame.back() = END_OF_FRAME;
    serialport->serial_write(reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()));
}
