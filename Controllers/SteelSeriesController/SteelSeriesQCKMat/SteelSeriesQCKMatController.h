#pragma once

// The QCK Prism cloth mouse mats: both LEDs in one feature report, then a
// short output report that shows them.

#include "Controllers/SteelSeriesController/SteelSeriesHidReports.h"
#include "RGBControllerTypes.h"

class SteelSeriesQCKMatController : public SteelSeriesHidController
{
public:
    SteelSeriesQCKMatController(hid_device* handle, const char* path, std::string name);

    // Bottom, then top; fewer than two colours send nothing.
    void SetColors(std::vector<rgb_color> colors);
};
