#pragma once

#include "CorsairPeripheralV2Controller.h"

// A device driven by direct colours only: colours always go planar.
class CorsairPeripheralV2SWController : public CorsairPeripheralV2Controller
{
public:
    // Takes the device under software control.
    CorsairPeripheralV2SWController(hid_device* dev_handle, const char* path, const std::string& dev_name,
                                    uint16_t vid, uint16_t pid);

    void SetLEDs(const std::vector<rgb_color*>& colors) override;
};
