#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstdint>
#include <string>

// A USB mail light with one RGB LED; channels run 0..64 on the wire.
class DreamCheekyController : public HidFamilyController
{
public:
    // Sends the four start-up reports.
    DreamCheekyController(hid_device* handle, const char* path, std::string name);

    void SetColor(uint8_t red, uint8_t green, uint8_t blue);

    // 0..255 to the light's 0..64.
    static uint8_t ScaleChannel(uint8_t value);
};
