#pragma once

// The Hanbo Chroma liquid cooler: 65-byte output reports without a report id,
// answered by input reports read with a 2 ms time-out.

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>

class RazerHanboController : public HidFamilyController
{
public:
    // Reads firmware and serial, then takes direct control.
    RazerHanboController(hid_device* dev_handle, const char* path, uint16_t pid, const std::string& dev_name);

    static constexpr int READ_TIMEOUT_MS = 2;
    // LEDs one zone report holds.
    static constexpr uint32_t MAX_ZONE_LEDS = 18;

    uint32_t    GetDeviceIndex() const { return device_index; }
    device_type GetDeviceType() const;

    std::string GetFirmwareString() const { return firmware; }
    std::string GetSerialString() const { return serial_text; }

    void ReadDeviceInfo();
    void SetModeDirect();
    void SetModeOff();
    void SetModeSpectrumCycle();
    // The zone's colours (at most 18) as green, red, blue.
    void SetZoneLEDs(int zone_idx, const zone* zone_ptr);

private:
    void SendAndRead(std::initializer_list<uint8_t> command);

    uint16_t    product_id;
    std::string firmware;
    std::string serial_text;
    uint32_t    device_index = 0;
};
