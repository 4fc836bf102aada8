#pragma once

#include "RGBControllerTypes.h"
#include "serial/serial_port.h"

#include <string>
#include <vector>

// The Arctic 4-channel RGB controller behind a USB serial bridge: one colour
// per channel, all four in one frame.
class ArcticController
{
public:
    static constexpr int BAUD = 250000;

    // Opens the port (8N2, no flow control) and raises DTR.
    explicit ArcticController(const std::string& port_name);
    // Lowers DTR and closes the port.
    ~ArcticController();

    ArcticController(const ArcticController&)            = delete;
    ArcticController& operator=(const ArcticController&) = delete;

    // Sends the query; true when the answer carries the marker and its XOR
    // and sum bytes match.
    bool TestPresence();
    // One frame with every colour; a component of 0xFF goes out as 0xFE.
    void SetColors(const std::vector<rgb_color>& colors);

    const std::string& GetPortName() const;

private:
    std::string port_name;
    serial_port port;
};
