#pragma once

#include "RGBControllerTypes.h"
#include "serial/serial_port.h"

#include <memory>
#include <string>
#include <vector>

// A BlinkyTape strip on its USB serial port: a stream of colour bytes closed
// by 0xFF, so no colour byte may be 0xFF.
class BlinkyTapeController
{
public:
    static constexpr int     BAUD            = 115200;
    static constexpr uint8_t END_OF_FRAME    = 0xFF;
    static constexpr uint8_t MAX_COLOR_VALUE = 0xFE;

    BlinkyTapeController();
    ~BlinkyTapeController();

    BlinkyTapeController(const BlinkyTapeController&)            = delete;
    BlinkyTapeController& operator=(const BlinkyTapeController&) = delete;

    // A port that does not open leaves no port: frames are dropped.
    void        Initialize(const std::string& port_name);
    std::string GetLocation() const;
    void        SetLEDs(const std::vector<rgb_color>& colors);

private:
    std::string                  port_name;
    std::unique_ptr<serial_port> serialport;
};
