#pragma once

#include "RGBControllerTypes.h"
#include "hid/HidDevice.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Legion K510 Mini Pro: the keyboard runs its own effects; the host picks one
// with a 64-byte set-mode report and can ask for the current one.
class LenovoK510Controller
{
public:
    static constexpr std::size_t REPORT_SIZE = 64;

    // Takes ownership of the open handle.
    LenovoK510Controller(hid_device* dev_handle, const hid_device_info* info, std::string name);

    LenovoK510Controller(const LenovoK510Controller&)            = delete;
    LenovoK510Controller& operator=(const LenovoK510Controller&) = delete;

    std::string GetDeviceLocation();
    std::string GetDeviceName();

    // The effect the keyboard runs now. A default mode (value 0, matching no
    // effect) when no whole state reply came.
    mode GetCurrentMode();

    void SetMode(uint32_t color_mode, rgb_color color, uint8_t mode_value, uint32_t brightness, uint32_t speed,
                 uint32_t direction);

private:
    HidDevice   dev;
    std::string location;
    std::string name;
};

// The keyboard's state reply, which has the set-mode layout; nothing when it
// is too short to hold the colour bytes.
std::optional<mode> ParseLenovoK510State(std::span<const uint8_t> reply);
