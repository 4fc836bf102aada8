#pragma once

#include "CorsairPeripheralV2Controller.h"

// A device whose adapter also offers an on-device mode: colours go in the
// layout of the resource the device took at construction.
class CorsairPeripheralV2HWController : public CorsairPeripheralV2Controller
{
public:
    // Takes the device under software control.
    CorsairPeripheralV2HWController(hid_device* dev_handle, const char* path, const std::string& dev_name,
                                    uint16_t vid, uint16_t pid);

    void SetLEDs(const std::vector<rgb_color*>& colors) override;
};
