#pragma once

#include "Controllers/RoccatController/RoccatHid.h"

// Burst Pro Air: 30-byte feature reports 6 for the effect and the colours.
class RoccatBurstProAirController : public RoccatHidController
{
public:
    RoccatBurstProAirController(hid_device* handle, const char* path, std::string name);
    void SendDirect(const std::vector<rgb_color>& colors);
    void SetMode(uint32_t value, uint32_t speed, uint32_t brightness);
};
