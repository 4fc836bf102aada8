#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstdint>
#include <string>

// The lighting of a ViewSonic monitor: the base and rear zones' modes and
// colours in one feature report, 167 bytes on the XG270QC, 32 on the XG27xQG.
class ViewSonicController : public HidFamilyController
{
public:
    ViewSonicController(hid_device* handle, const char* path, std::string name);

    std::string GetName() const { return name; }
    // The bare HID path: these monitors show no "HID: " prefix.
    std::string GetLocation() const { return dev.Path(); }
    std::string GetSerial() { return dev.SerialString(); }

    void SetModeXG270QC(uint8_t base_mode, uint8_t base_r, uint8_t base_g, uint8_t base_b, uint8_t rear_mode,
                        uint8_t rear_r, uint8_t rear_g, uint8_t rear_b);
    void SetModeXG270QG(uint8_t base_mode, uint8_t base_r, uint8_t base_g, uint8_t base_b, uint8_t rear_mode,
                        uint8_t rear_r, uint8_t rear_g, uint8_t rear_b);

private:
    void SendMode(std::size_t report_size, uint8_t base_mode, uint8_t base_r, uint8_t base_g, uint8_t base_b,
                  uint8_t rear_mode, uint8_t rear_r, uint8_t rear_g, uint8_t rear_b);
};
