#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <string>
#include <vector>

// The Alloy Elite's "Direct" key planes alone: red, green and blue, one
// 264-byte report each.
class HyperXAlloyFPSController
{
public:
    HyperXAlloyFPSController(hid_device* handle, const char* path, std::string name);

    std::string GetLocation() const { return dev.Location(); }
    std::string GetName() const { return name; }
    std::string GetSerial() { return dev.SerialString(); }

    // Keys past the list's end are sent black.
    void SetLEDsDirect(std::vector<rgb_color> colors);

private:
    HidReportDevice dev;
    std::string     name;
};
