#pragma once

#include "RGBController.h"
#include "serial/serial_port.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A mouse mat behind a USB serial port at 2,000,000 baud: a 4-byte mode
// command and a 157-byte frame of its 50 colours. Nothing is read back.
class HYTEMousematController
{
public:
    static constexpr uint32_t LED_COUNT  = 50;
    static constexpr int      BAUD_RATE  = 2000000;
    static constexpr size_t   FRAME_SIZE = 7 + 3 * LED_COUNT;

    // Opens the port at once.
    HYTEMousematController(const std::string& port_name, std::string name);
    ~HYTEMousematController();

    HYTEMousematController(const HYTEMousematController&)            = delete;
    HYTEMousematController& operator=(const HYTEMousematController&) = delete;

    std::string GetName() const { return name; }
    std::string GetPort() const { return port_name; }
    bool        IsOpen() const { return port.get_descriptor() >= 0; }
    int         Descriptor() const { return port.get_descriptor(); }

    void SetMode(uint8_t mode_value);
    // The first 50 colours (missing ones black), each channel at 72 %.
    void SendColors(std::span<const rgb_color> colors);

    static std::vector<uint8_t> ColorFrame(std::span<const rgb_color> colors);

private:
    std::string name;
    std::string port_name;
    serial_port port;
};
