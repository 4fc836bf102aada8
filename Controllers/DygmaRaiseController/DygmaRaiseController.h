#pragma once

#include "RGBControllerTypes.h"
#include "serial/serial_port.h"

#include <cstddef>
#include <memory>
#include <string>

// A split keyboard whose firmware takes one text command line per update on
// its USB serial port.
class DygmaRaiseController
{
public:
    static constexpr uint16_t USB_VID = 0x1209;
    static constexpr uint16_t USB_PID = 0x2201;

    DygmaRaiseController() = default;
    ~DygmaRaiseController();

    // Opens the port at once; a port that fails to open stays closed and its
    // writes do nothing.
    void Open(const std::string& port_name);

    std::string GetDeviceLocation() const;

    // "led.theme" and the red, green and blue of each colour, one line.
    static std::string ThemeLine(const rgb_color* colors, std::size_t count);
    void SendColors(const rgb_color* colors, std::size_t count);

private:
    std::string                  port_name;
    std::unique_ptr<serial_port> port;
};
