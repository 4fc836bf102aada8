#pragma once

#include <cstdint>
#include <string>

// MSI board lighting behind the Super I/O chip: one colour in logical
// device 0x12, each component as four registers holding its high nibble
// twice (0xAB -> 0xAA).
class MSIRGBController
{
public:
    // Prepares logical devices 0x09 and 0x12 on a chip that detection has
    // just entered on this port (no entry key is sent here). `flag` picks
    // 0xFE (set) or 0xE2 for register 0xFF.
    MSIRGBController(int port, bool flag, std::string name);

    std::string GetDeviceName() const;
    std::string GetDeviceLocation() const;

    // No entry key: the chip stays in configuration mode from detection on.
    void SetColor(uint8_t red, uint8_t green, uint8_t blue);

private:
    int         port;
    std::string name;
};
