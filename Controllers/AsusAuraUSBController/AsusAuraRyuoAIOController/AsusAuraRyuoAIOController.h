#pragma once

#include "Controllers/AsusAuraUSBController/AsusAuraUSBController/AuraCoolerController.h"

#include <cstdint>
#include <string>

// The pump-head lighting of the ROG Ryujin (5 LEDs) and Ryuo (12 LEDs) coolers.
class AsusAuraRyuoAIOController : public AuraCoolerController
{
public:
    // Throws as the base does when the configuration table cannot be read.
    AsusAuraRyuoAIOController(hid_device* dev_handle, const char* path, std::string dev_name);

    // Every LED in one report; no more than the report holds (20).
    void SetLEDsDirect(const rgb_color* colors, uint8_t led_count);
    // Sends nothing when the same effect went out last.
    void SetMode(uint8_t mode, uint8_t speed, uint8_t direction, rgb_color color);
};
