#pragma once

// The Siberia 350 headset: one LED, four reports per colour.

#include "Controllers/SteelSeriesController/SteelSeriesHidReports.h"

class SteelSeriesSiberiaController : public SteelSeriesHidController
{
public:
    SteelSeriesSiberiaController(hid_device* handle, const char* path, std::string name);

    void SetColor(uint8_t red, uint8_t green, uint8_t blue);
};
