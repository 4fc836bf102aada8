#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>

// An optical mouse with one RGB LED, driven by 8-byte feature reports with
// report id 0x07.
class N5312AController : public HidFamilyController
{
public:
    // Sends the initialisation report.
    N5312AController(hid_device* handle, const char* path, std::string name);

    void SetColor(rgb_color color);
    // The colour report, then the mode report.
    void SetMode(rgb_color color, uint8_t mode_value, uint8_t brightness, uint8_t speed);
};
