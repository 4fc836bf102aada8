#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

// A sound bar with an ambient light and a pixel display behind one HID
// interface, both driven by framed 64-byte reports with an additive checksum.
class EdifierHaloController
{
public:
    enum Command : uint8_t
    {
        CMD_AMBIENT = 0x6B,
        CMD_SCREEN  = 0xEF,
    };

    static constexpr std::size_t REPORT_SIZE     = 64;
    static constexpr std::size_t MAX_PAYLOAD     = REPORT_SIZE - 7;

    // Reads the identity strings.
    EdifierHaloController(hid_device* handle, const char* path);

    std::string GetDeviceName() const { return name; }
    std::string GetSerialString() const { return serial; }
    std::string GetDeviceLocation() const { return dev.Location(); }

    // One framed report; a payload longer than MAX_PAYLOAD sends nothing.
    void SendPacket(uint8_t command, const uint8_t* payload, std::size_t n);

    void SendAmbientControl(uint8_t value);
    void SetAmbientEffect(uint8_t effect, uint8_t r, uint8_t g, uint8_t b, uint32_t brightness, uint32_t speed);
    void SetScreenColor(uint8_t r, uint8_t g, uint8_t b);
    void SetScreenClock(uint8_t page, uint8_t clock, uint8_t r, uint8_t g, uint8_t b);
    void SetScreenTheme(uint8_t theme, uint8_t r, uint8_t g, uint8_t b);

    static uint8_t BrightnessCode(uint32_t brightness);
    static uint8_t SpeedCode(uint32_t speed);

private:
    HidReportDevice dev;
    std::string     name;
    std::string     serial;
    std::mutex      write_mutex;
};
