#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>

// A mouse with one LED: a direct-colour and an effect feature report, 8 bytes each.
class GigabyteAorusMouseController : public HidFamilyController
{
public:
    GigabyteAorusMouseController(hid_device* handle, const char* path, std::string name);

    std::string GetVersion() const { return version; }

    void SetDirect(rgb_color color);
    void SetMode(rgb_color color, uint8_t mode, uint8_t brightness, uint8_t speed);

private:
    std::string version;    // the mouse reports none
};
