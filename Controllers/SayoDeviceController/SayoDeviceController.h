#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The E1 knob: one underglow light set by framed 64-byte output reports
// (report id, tag, 16-bit checksum, command). Nothing is read back.
class SayoDeviceController
{
public:
    static constexpr std::size_t FRAME_SIZE        = 64;
    static constexpr std::size_t HEADER_SIZE       = 4;
    static constexpr std::size_t MAX_COMMAND_BYTES = FRAME_SIZE - HEADER_SIZE;

    SayoDeviceController(hid_device* handle, const char* path, std::string name);

    std::string GetName() const { return name; }
    // The raw HID path, with no transport prefix.
    std::string GetLocation() const { return dev.Path(); }

    // Frames the command and writes it; with `drain` the input reports the
    // device queued are read away afterwards, without waiting.
    void SendPacket(std::span<const uint8_t> command, bool drain);
    // Effect number (low 4 bits), speed code 0-3 (0 fastest), one colour.
    void SetMode(uint8_t effect, uint8_t speed_code, rgb_color color, bool random);
    // Keeps the current lighting in the device.
    void SaveMode();

private:
    void Drain();

    HidReportDevice dev;
    std::string     name;
};
