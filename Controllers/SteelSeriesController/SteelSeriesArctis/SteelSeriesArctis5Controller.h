#pragma once

// The Arctis 5 headset: two ear-cup LEDs, six reports per colour.

#include "Controllers/SteelSeriesController/SteelSeriesHidReports.h"
#include "RGBControllerTypes.h"

class SteelSeriesArctis5Controller : public SteelSeriesHidController
{
public:
    SteelSeriesArctis5Controller(hid_device* handle, const char* path, std::string name);

    // `zone` is 0 (left ear cup) or 1 (right).
    void SetColor(uint8_t zone, rgb_color color);
};
