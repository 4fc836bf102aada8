#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The Valkyrie VK99 and VK99 Pro: every LED update is one transfer of 65-byte
// feature reports, each key as its code and colour, 16 keys a report.
class ValkyrieKeyboardController : public HidFamilyController
{
public:
    ValkyrieKeyboardController(hid_device* handle, const char* path, int interface_number, std::string name);

    std::string GetName() const { return GetDeviceName(); }
    std::string GetLocation() const { return GetDeviceLocation(); }
    int         GetInterface() const { return interface_number; }

    // Colours as red, green, blue bytes per LED in LED order; LEDs past the
    // end of `packed` go out black.
    void SetLEDs(std::span<const uint8_t> packed);

private:
    void SendFeature(std::span<const uint8_t> data);
    // The keyboard answers each start and end report with a feature report
    // nothing here uses.
    void ReadBack();

    const int interface_number;
};
