#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstdint>
#include <string>

// The G213 keyboard: five regions of one colour each and built-in effects,
// set with fixed HID++ long reports on its own cable.
class LogitechG213Controller : public HidFamilyController
{
public:
    enum Mode : uint8_t
    {
        MODE_OFF       = 0,
        MODE_BREATHING = 2,
        MODE_CYCLE     = 3,
        MODE_WAVE      = 4,
    };

    // Direction codes of the wave.
    enum Direction : uint8_t
    {
        DIRECTION_NONE  = 0x00,
        DIRECTION_RIGHT = 0x01,
        DIRECTION_DOWN  = 0x03,
        DIRECTION_LEFT  = 0x06,
        DIRECTION_UP    = 0x08,
    };

    LogitechG213Controller(hid_device* handle, const char* path, std::string name);

    // Region 1-5; each report waits for the keyboard's answer.
    void SetDirect(uint8_t region, uint8_t red, uint8_t green, uint8_t blue);
    void SetMode(uint8_t mode, uint16_t speed, uint8_t direction, uint8_t red, uint8_t green, uint8_t blue);

private:
    void SendAndAwaitAnswer(const uint8_t* report);
};
