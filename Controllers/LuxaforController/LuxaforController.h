#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstdint>
#include <string>

// A status light of six LEDs (three on the flag, three at the rear) and eight
// stored patterns, driven by 9-byte output reports.
class LuxaforController : public HidFamilyController
{
public:
    enum Command : uint8_t
    {
        CMD_COLOR   = 1,
        CMD_FADE    = 2,
        CMD_STROBE  = 3,
        CMD_WAVE    = 4,
        CMD_PATTERN = 6,
    };

    LuxaforController(hid_device* handle, const char* path, std::string name);


    // An unknown command sends nine zero bytes.
    void SendPacket(uint8_t command, uint8_t led, uint8_t red, uint8_t green, uint8_t blue, uint8_t pattern);

};
