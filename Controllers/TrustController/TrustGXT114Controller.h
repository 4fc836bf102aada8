#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>

// The Trust GXT 114 mouse: one 154-byte feature report carries its whole
// lighting state.
class TrustGXT114Controller : public HidFamilyController
{
public:
    TrustGXT114Controller(hid_device* handle, const char* path, std::string name);

    // True when the mouse answers a request for its state report.
    bool Test();
    void SetMode(rgb_color color, uint8_t brightness, uint8_t speed, uint8_t mode);
};
