#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>

// The Trust GXT 180 mouse: one 64-byte feature report carries its whole
// lighting state.
class TrustGXT180Controller : public HidFamilyController
{
public:
    TrustGXT180Controller(hid_device* handle, const char* path, std::string name);

    void SetMode(rgb_color color, uint8_t brightness, uint8_t speed, uint8_t mode);
};
