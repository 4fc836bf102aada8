#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstdint>
#include <string>

// Wired Lightsync mice set with one fixed HID++ effect report per zone: long
// reports and their answers on the usage 2 collection, the direct-mode switch
// as a short report on the usage 1 collection.
class LogitechGLightsyncController : public HidFamilyController
{
public:
    enum Mode : uint8_t
    {
        MODE_OFF       = 0,
        MODE_STATIC    = 1,
        MODE_CYCLE     = 2,
        MODE_BREATHING = 3,
    };

    // Takes ownership of both handles.
    LogitechGLightsyncController(hid_device* short_handle, hid_device* long_handle, const char* path,
                                 uint8_t device_index, uint8_t feature_index, uint8_t function_byte,
                                 std::string name);

    void SetDirectMode(bool on);
    void UpdateMouseLED(uint8_t mode, uint16_t speed, uint8_t zone, uint8_t red, uint8_t green, uint8_t blue,
                        uint8_t brightness);

private:
    void ReadAnswer();

    HidReportDevice short_dev;
    uint8_t         device_index;
    uint8_t         feature_index;
    uint8_t         function_byte;
};
