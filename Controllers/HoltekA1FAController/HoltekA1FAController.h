#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstdint>
#include <string>

// A lit mousemat taking effect, speed and colour together in one 9-byte
// feature report. Every HID call goes through the wrapper it was given.
class HoltekA1FAController : public HidFamilyController
{
public:
    HoltekA1FAController(const hidapi_wrapper& wrapper, hid_device* handle, const char* path, std::string name);


    void SendData(uint8_t mode, uint8_t byte3, uint8_t speed, bool random, uint8_t red, uint8_t green, uint8_t blue);

};
