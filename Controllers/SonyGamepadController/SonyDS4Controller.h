#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstdint>
#include <string>

// The DualShock 4 light bar. The pad's input reports tell the link: over
// Bluetooth, once asked for feature report 0x02, it sends its full reports
// with id 0x11.
class SonyDS4Controller : public HidFamilyController
{
public:
    // Probes the link: feature report 0x02, then up to five input reports.
    SonyDS4Controller(hid_device* handle, const char* path);

    std::string GetLocation() const { return dev.Location(); }
    std::string GetSerial() { return dev.SerialString(); }
    bool        IsBluetooth() const { return bluetooth; }

    void SetColors(uint8_t red, uint8_t green, uint8_t blue);

private:
    bool bluetooth = false;
};
