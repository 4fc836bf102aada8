#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A keypad of 15 picture keys; each key takes one JPEG in a 1024-byte report.
class ElgatoStreamDeckController
{
public:
    static constexpr std::size_t KEY_COUNT      = 15;
    static constexpr std::size_t REPORT_SIZE    = 1024;
    static constexpr std::size_t HEADER_SIZE    = 8;
    static constexpr std::size_t PAGE_BYTES     = REPORT_SIZE - HEADER_SIZE;

    ElgatoStreamDeckController(hid_device* handle, const char* path);

    // The bare HID path.
    std::string GetLocation() const { return dev.Path(); }

    // Picture k to key k, for the first 15 pictures; each is cut at one page.
    void SendKeyImages(const std::vector<std::vector<uint8_t>>& images);

private:
    HidReportDevice dev;
};
