#pragma once

#include "Controllers/RoccatController/RoccatHid.h"

struct RoccatSenseAimoModeData
{
    uint8_t   lead       = 0;
    uint8_t   mode       = 1;
    uint8_t   speed      = 0;
    uint8_t   brightness = 0xFF;
    rgb_color color1     = 0;
    rgb_color color2     = 0;
};

// Sense Aimo mats: stored effect in feature report 2, direct colours in 3,
// firmware version in 1.
class RoccatSenseAimoController : public RoccatHidController
{
public:
    RoccatSenseAimoController(hid_device* handle, const char* path, std::string name);
    std::string             GetFirmwareVersion();
    // The failure values when the read fails or is short; `ok` says which.
    RoccatSenseAimoModeData GetMode(bool* ok = nullptr);
    void SendDirect(const std::vector<rgb_color>& colors);
    void SendMode(uint8_t lead, uint8_t mode, uint8_t speed, uint8_t brightness, const std::vector<rgb_color>& colors);

private:
    void LogFailure(const char* what);
};
