#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstdint>
#include <string>

// A headphone amplifier with one lit logo, set by three 64-byte reports.
class CreativeSoundBlasterXG6Controller : public HidFamilyController
{
public:
    CreativeSoundBlasterXG6Controller(hid_device* handle, const char* path, std::string name);

    void SetLEDColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness);
};
