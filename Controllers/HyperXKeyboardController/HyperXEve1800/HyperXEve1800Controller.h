#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <vector>

// Ten zones: a start report and one colour report; brightness on its own.
class HyperXEve1800Controller : public HidFamilyController
{
public:
    HyperXEve1800Controller(hid_device* handle, const char* path, std::string name);

    std::string GetName() const { return name; }
    std::string GetLocation() const { return dev.Location(); }
    std::string GetSerial() { return dev.SerialString(); }

    void SetLEDs(std::vector<rgb_color> colors);
    // The first min(count, 20) colours.
    void SendColorPacket(const rgb_color* colors, std::size_t count);
    void SetMode(uint32_t value);
};
