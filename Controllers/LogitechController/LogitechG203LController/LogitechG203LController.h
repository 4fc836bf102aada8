#pragma once

#include "RGBControllerTypes.h"

#include <hidapi/hidapi.h>

#include <cstdint>
#include <string>
#include <vector>

// The G203 Lightsync mouse: three LEDs set with fixed HID++ long reports. An
// exchange the mouse does not answer makes it reopen the node by its path.
class LogitechG203LController
{
public:
    enum Mode : uint8_t
    {
        MODE_OFF         = 0,
        MODE_STATIC      = 1,
        MODE_CYCLE       = 2,
        MODE_WAVE        = 3,
        MODE_BREATHING   = 4,
        MODE_COLORMIXING = 6,
        // Ours: LED colours with no effect report.
        MODE_DIRECT      = 7,
    };

    enum LED : uint8_t
    {
        LED_LEFT   = 1,
        LED_CENTER = 2,
        LED_RIGHT  = 3,
    };

    // Takes ownership of the handle and sends the start-up report.
    LogitechG203LController(hid_device* handle, const char* path, std::string name);
    ~LogitechG203LController();

    LogitechG203LController(const LogitechG203LController&)            = delete;
    LogitechG203LController& operator=(const LogitechG203LController&) = delete;

    std::string GetDeviceName() const;
    std::string GetDeviceLocation() const;
    std::string GetSerialString();

    // Colours 0-2 to the left, centre and right LEDs (missing ones black).
    void SetDirectLEDs(std::vector<rgb_color> colors);
    void SetDirectLED(uint8_t led_id, uint8_t red, uint8_t green, uint8_t blue);
    void SetMode(uint8_t mode, uint16_t speed, uint8_t brightness, uint8_t direction, uint8_t red, uint8_t green,
                 uint8_t blue);

    // True while a handle is open.
    bool IsOpen() const;

private:
    void Exchange(const uint8_t* report);
    void SendColors(const uint8_t* groups, std::size_t count);

    hid_device* dev;
    std::string location;
    std::string name;
};
