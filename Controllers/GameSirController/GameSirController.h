#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstdint>
#include <string>

// A gamepad with one RGB light, set by one 65-byte report with an additive checksum.
class GameSirController : public HidFamilyController
{
public:
    GameSirController(hid_device* handle, const char* path);

    // True when the whole report went out.
    bool SetColor(uint8_t red, uint8_t green, uint8_t blue);
};
