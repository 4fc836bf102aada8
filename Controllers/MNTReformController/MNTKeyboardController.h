#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstdint>
#include <span>
#include <string>

// The backlight of the MNT Reform and Pocket Reform keyboards: six output
// reports per update, one per LED row, with no reply.
class MNTKeyboardController
{
public:
    static constexpr uint8_t ROWS = 6;

    // Takes ownership of the handle.
    MNTKeyboardController(hid_device* handle, const char* path, uint8_t columns);

    // The bare device path.
    std::string GetLocation() const;
    uint8_t     GetColumns() const;

    // ROWS x columns x 3 bytes, row after row (blue, green, red per LED); a
    // shorter buffer sends nothing.
    void SendColors(std::span<const uint8_t> rows);

private:
    HidReportDevice dev;
    std::string     location;
    uint8_t         columns;
};
