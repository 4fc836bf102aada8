#pragma once

#include "Controllers/AsusAuraUSBController/AsusAuraUSBController/AuraCoolerController.h"

#include <cstdint>
#include <string>

// The ROG Strix LC's pump head: four LEDs on one fixed channel, whatever its
// configuration table says.
class AsusROGStrixLCController : public AuraCoolerController
{
public:
    static constexpr uint8_t PUMP_LEDS = 4;

    // Throws as the base does when the configuration table cannot be read.
    AsusROGStrixLCController(hid_device* dev_handle, const char* path, std::string dev_name);

    // The first `count` colours in one report, at most the 19 it holds.
    void SetLEDsDirect(const rgb_color* colors, uint8_t count);
    // Sends nothing when the same effect went out last.
    void SetMode(uint8_t mode, uint8_t speed, uint8_t direction, rgb_color color);
};
