#pragma once

#include "RGBControllerTypes.h"
#include "hid/HidDevice.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Legion M300: one lighting area whose effects run in the mouse, chosen with
// one 65-byte output report ending in a checksum.
class LenovoM300Controller
{
public:
    static constexpr std::size_t REPORT_SIZE = 65;
    using Report                             = std::array<uint8_t, REPORT_SIZE>;

    // Takes ownership of the open handle.
    LenovoM300Controller(hid_device* dev_handle, const hid_device_info* info, std::string name);

    LenovoM300Controller(const LenovoM300Controller&)            = delete;
    LenovoM300Controller& operator=(const LenovoM300Controller&) = delete;

    std::string GetDeviceLocation();
    std::string GetDeviceName();

    // Colours the effect needs and the list lacks go out black.
    void SetMode(std::vector<rgb_color> colors, uint8_t mode_value, uint32_t brightness);

private:
    HidDevice   dev;
    std::string location;
    std::string name;
};

// The lighting report for an effect value: 3 static, 2 breathing, 1 spectrum
// cycle, anything else off.
LenovoM300Controller::Report LenovoM300Report(const std::vector<rgb_color>& colors, uint8_t mode_value,
                                              uint32_t brightness);
