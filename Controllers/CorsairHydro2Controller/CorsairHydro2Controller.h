#pragma once

#include "RGBControllerTypes.h"

#include <libusb.h>

#include <string>
#include <vector>

// The H100i v2's pump-head LED: one fixed 19-byte colour packet on endpoint
// 0x02, answered with 32 bytes on 0x82. A short answer means the cooler lost
// its set-up, which is then sent again.
class CorsairHydro2Controller
{
public:
    // Takes the open handle (interface 0 claimed) and sets the cooler up.
    explicit CorsairHydro2Controller(libusb_device_handle* dev_handle);
    ~CorsairHydro2Controller();

    CorsairHydro2Controller(const CorsairHydro2Controller&)            = delete;
    CorsairHydro2Controller& operator=(const CorsairHydro2Controller&) = delete;

    // Reset and the four vendor requests.
    void        SendInit();
    // The first colour only; nothing for none.
    void        SetColor(const std::vector<rgb_color>& colors);
    std::string GetLocationString() const;

private:
    libusb_device_handle* dev;
    std::string           location;
};
