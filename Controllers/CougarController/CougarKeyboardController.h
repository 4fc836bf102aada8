#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The Cougar 700K EVO: 65-byte output reports; hardware effects in one mode
// report, per-key colours as frames of 14 key-coded entries.
class CougarKeyboardController : public HidFamilyController
{
public:
    static constexpr std::size_t REPORT_SIZE = 65;

    CougarKeyboardController(hid_device* handle, const char* path, std::string name);

    void SendCommand12(uint8_t argument);
    void SendCommand14(uint8_t first, uint8_t second);
    // Key codes by LED index (COUGAR_700K_EVO_KEYS); colours past the table are not sent.
    void SetLEDs(std::vector<rgb_color> colors);
    void SetMode(uint8_t mode, uint8_t speed, uint8_t brightness, uint8_t direction,
                 std::vector<rgb_color> colors, bool random);
};
