#pragma once

#include "RGBControllerTypes.h"

#include <hidapi/hidapi.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// A 49-LED HID light: a frame is three CRC-8 checked data packets of 64
// bytes, then a fixed frame-end packet.
class SkydimoHIDController
{
public:
    // Takes ownership of the handle.
    SkydimoHIDController(hid_device* handle, const char* path);
    ~SkydimoHIDController();

    SkydimoHIDController(const SkydimoHIDController&)            = delete;
    SkydimoHIDController& operator=(const SkydimoHIDController&) = delete;

    std::string GetName() const { return name; }
    std::string GetSerial() const { return serial; }
    std::string GetLocation() const { return "HID: " + location; }

    void SetLEDs(const std::vector<rgb_color>& colors);

private:
    bool WritePacket(uint8_t led_index, const uint8_t* data, std::size_t length);

    hid_device* handle;
    std::string name;
    std::string serial;
    std::string location;
    std::mutex  frame_mutex;
};
