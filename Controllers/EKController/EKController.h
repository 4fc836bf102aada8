#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The lighting output of a loop controller. It keeps the effect, speed and
// colour; every change sends one whole 63-byte report built from them.
class EKController
{
public:
    static constexpr std::size_t REPORT_SIZE = 63;
    // Effects and speeds run 0..8.
    static constexpr uint8_t     MAX_EFFECT  = 8;
    static constexpr uint8_t     MAX_SPEED   = 8;

    // Reads the name from the manufacturer and product strings; sends nothing.
    EKController(hid_device* handle, const char* path);

    std::string GetDeviceName() const { return name; }
    std::string GetDeviceLocation() const { return dev.Location(); }
    std::string GetSerialString() { return dev.SerialString(); }

    void SetColor(uint8_t red, uint8_t green, uint8_t blue);
    void SetMode(uint8_t effect, uint8_t speed);
    void SendPacket();

private:
    HidReportDevice dev;
    std::string     name;
    uint8_t         current_effect = 0;
    uint8_t         current_speed  = 4;
    uint8_t         current_red    = 0;
    uint8_t         current_green  = 0;
    uint8_t         current_blue   = 0;
};
