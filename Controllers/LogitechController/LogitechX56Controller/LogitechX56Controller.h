#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>

// The X56 joystick or throttle: one colour and a brightness in 64-byte
// feature reports, and a report that stores them in the device.
class LogitechX56Controller : public HidFamilyController
{
public:
    LogitechX56Controller(hid_device* handle, const char* path, std::string name);

    // Brightness 0-100; the brightness report goes first.
    void SetColor(rgb_color color, uint8_t brightness);
    void SaveSettings();
};
