#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstdint>
#include <initializer_list>
#include <string>

// The 16-byte feature reports that Redragon mice share: a colour and a mode
// report, which take effect with the apply report. Nothing is read back.
class RedragonMouseController : public HidFamilyController
{
public:
    // Sends the start-up report, then the apply report.
    RedragonMouseController(hid_device* handle, const char* path, std::string name);

    // Each sends one report; false unless it went out whole.
    bool SendColor(uint8_t red, uint8_t green, uint8_t blue);
    bool SendMode(uint8_t mode_value, uint8_t option, uint8_t red, uint8_t green, uint8_t blue);
    bool SendApply();

private:
    bool SendReport(std::initializer_list<uint8_t> bytes);
};
