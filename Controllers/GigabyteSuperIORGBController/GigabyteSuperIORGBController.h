#pragma once

#include <cstdint>
#include <string>

// Lighting of Gigabyte boards driven by Super I/O registers of logical
// device 0: two channels (mode bytes 0xB0-0xB2 and 0xC0-0xC2, colours
// 0xB3-0xB5 and 0xC3-0xC5) that always show the same colour and mode.
class GigabyteSuperIORGBController
{
public:
    static constexpr uint32_t MODE_COUNT = 4;

    // No Super I/O traffic.
    GigabyteSuperIORGBController(int port, std::string name);

    std::string GetDeviceName() const;
    std::string GetDeviceLocation() const;

    // The entry key 0x87 0x87 0x87 0x01 0x55 0x55 on the index port, then
    // logical device 0. Every colour and mode write begins with it.
    void Unlock();
    void SetColor(uint8_t red, uint8_t green, uint8_t blue);
    // Modes 0 to 3; any other value sends nothing.
    void SetMode(uint32_t mode);

    // The entry key alone (detection reads the chip id after it).
    static void Enter(int port);

private:
    void Commit();

    int         port;
    std::string name;
};
