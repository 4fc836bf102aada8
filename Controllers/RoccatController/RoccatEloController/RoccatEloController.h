#pragma once

#include "Controllers/RoccatController/RoccatHid.h"

// Elo 7.1 headset: one colour in 16-byte output reports with id 0xFF.
class RoccatEloController : public RoccatHidController
{
public:
    RoccatEloController(hid_device* handle, const char* path, std::string name);
    void SetColor(rgb_color color);
};
