#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBController.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A monitor's back lighting, driven by framed messages ("SC", command, 0x02,
// length, data, XOR checksum, "ED") in 65-byte output reports.
class LGMonitorController : public HidFamilyController
{
public:
    static constexpr uint8_t MODE_DIRECT = 8;

    LGMonitorController(hid_device* handle, const char* path, std::string name);

    std::string GetName() const { return name; }
    std::string GetLocation() const { return dev.Location(); }
    std::string GetSerial() { return dev.SerialString(); }

    void SetMode(uint8_t mode);
    void SetBrightness(uint8_t brightness);
    void SetOnOff(bool on);
    void ApplyMode(uint32_t mode_value, uint8_t brightness, const std::vector<rgb_color>& colors);
    void SetDirect(const std::vector<rgb_color>& colors);

    // The framed message of a command and its data.
    static std::vector<uint8_t> Message(uint8_t command, std::span<const uint8_t> data);

private:
    void SendShort(uint8_t command, std::initializer_list<uint8_t> data);

    bool power_on = false;
    bool direct   = false;
};
