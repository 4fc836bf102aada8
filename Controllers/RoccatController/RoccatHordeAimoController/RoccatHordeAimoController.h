#pragma once

#include "Controllers/RoccatController/RoccatHid.h"

// Horde Aimo keyboard: six areas in one 24-byte feature report with a checksum.
class RoccatHordeAimoController : public RoccatHidController
{
public:
    RoccatHordeAimoController(hid_device* handle, const char* path, std::string name);
    void SendColors(const std::vector<rgb_color>& colors);
};
