#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <string>
#include <vector>

// The Alloy Elite's "Direct" key planes alone: red, green and blue, one
// 264-byte report each.
class HyperXAlloyFPSController : public HidFamilyController
{
public:
    HyperXAlloyFPSController(hid_device* handle, const char* path, std::string name);

    // Keys past the list's end are sent black.
    void SetLEDsDirect(std::vector<rgb_color> colors);
};
