#pragma once

// Kraken V3 headsets: 15-byte reports (id 0x40) for mode, brightness and
// per-LED colours; firmware and serial come from the Kraken EEPROM reads.

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class RazerKrakenV3Controller : public HidFamilyController
{
public:
    RazerKrakenV3Controller(hid_device* dev_handle, const char* path, uint16_t pid, const std::string& dev_name);

    uint32_t    GetDeviceIndex() const { return device_index; }
    device_type GetDeviceType() const;
    uint8_t     GetMaxBrightness() const { return 255; }

    std::string GetFirmwareString();
    std::string GetSerialString();

    void SetModeDirect();
    void SetModeWave();
    // At most 3 colours fit one report; more are dropped.
    void SetModeBreathing(std::vector<rgb_color> colors);
    void SetBrightness(uint8_t brightness);
    // Reads as many colours as the entry has columns (at most 4).
    void SetDirect(const rgb_color* colors);

private:
    uint32_t device_index = 0;
};
