#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <string>
#include <vector>

// The 0x010C keyboards take every key colour in one 520-byte feature report.
class SinowealthKeyboard10cController
{
public:
    SinowealthKeyboard10cController(hid_device* handle, const std::string& path, std::string name);
    ~SinowealthKeyboard10cController();

    SinowealthKeyboard10cController(const SinowealthKeyboard10cController&)            = delete;
    SinowealthKeyboard10cController& operator=(const SinowealthKeyboard10cController&) = delete;

    std::string GetName() const;
    std::string GetLocation() const;
    std::string GetSerialString();

    // Colour i goes to position i of the keyboard's colour area.
    void SetLEDsDirect(std::vector<rgb_color> colors);

private:
    HidReportDevice dev;
    std::string     name;
};
