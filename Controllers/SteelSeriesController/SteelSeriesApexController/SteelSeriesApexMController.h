#pragma once

// The Apex M750: one 513-byte feature report with a colour for each of its
// 132 physical key slots. It has no serial, version or brightness query.

#include "SteelSeriesApexBaseController.h"

class SteelSeriesApexMController : public SteelSeriesApexBaseController
{
public:
    // Sends the three set-up reports that put the keyboard in per-key mode.
    SteelSeriesApexMController(hid_device* handle, steelseries_type type, const char* path, std::string name);

    void SetMode(uint8_t, std::vector<rgb_color>) override {}
    void SetLEDsDirect(std::vector<rgb_color> colors) override;
};
