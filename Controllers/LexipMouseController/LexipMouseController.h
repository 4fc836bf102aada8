#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <string>

// A gaming mouse with one lit area, set in direct colour by 64-byte output
// reports.
class LexipMouseController : public HidFamilyController
{
public:
    LexipMouseController(hid_device* handle, const char* path, std::string name);


    void SetColor(rgb_color color);

};
