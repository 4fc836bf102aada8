#pragma once

#include "Controllers/CoolerMasterController/CMHidReport.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The rear ARGB light of the Cooler Master monitors: hardware effects, or
// colour frames of seven pages in software mode. The class switches the mode
// only when a request needs the other one.
class CMMonitorController : public CMHid::Hub
{
public:
    CMMonitorController(hid_device* dev_handle, const hid_device_info& info, std::string name);

    // The serial number string, at most 128 characters.
    std::string GetSerialString();

    void SetSoftwareMode(bool on);
    // `colour` points to red, green and blue.
    void SetMode(uint8_t code, const uint8_t* colour, uint8_t speed, uint8_t brightness);
    void SendDirect(const std::vector<rgb_color>& colours);
    void SendCustom(const std::vector<rgb_color>& colours, uint8_t brightness);

private:
    bool software_mode = false;
};
