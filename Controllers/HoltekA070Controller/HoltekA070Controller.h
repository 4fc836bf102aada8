#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstdint>
#include <string>

// A single-colour gaming mouse taking its colour and effect in 8-byte
// feature reports.
class HoltekA070Controller : public HidFamilyController
{
public:
    HoltekA070Controller(hid_device* handle, const char* path, std::string name);


    void SendCustomColor(uint8_t red, uint8_t green, uint8_t blue);
    // Mode byte: 1 steady, 2 to 4 breathing at that speed.
    void SendMode(uint8_t mode);

};
