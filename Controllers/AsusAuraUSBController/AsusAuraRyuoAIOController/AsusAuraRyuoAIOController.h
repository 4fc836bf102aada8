#pragma once

#include "Controllers/AsusAuraUSBController/AsusAuraUSBController/AsusAuraUSBController.h"
#include "Controllers/AsusAuraUSBController/AsusAuraUSBController/AuraCoolerEffect.h"

#include <cstdint>
#include <string>

// The pump-head lighting of the ROG Ryujin (5 LEDs) and Ryuo (12 LEDs)
// coolers. The base's channel operations send nothing here: the adapter calls
// SetLEDsDirect and SetMode.
class AsusAuraRyuoAIOController : public AuraUSBController
{
public:
    // Throws as the base does when the configuration table cannot be read.
    AsusAuraRyuoAIOController(hid_device* dev_handle, const char* path, std::string dev_name);

    void SetChannelColors(uint8_t channel, const rgb_color* colors, uint32_t led_count) override;
    void SetChannelMode(uint8_t channel, uint8_t mode, uint8_t red, uint8_t green, uint8_t blue) override;

    // Every LED in one report; no more than the report holds (20).
    void SetLEDsDirect(const rgb_color* colors, uint8_t led_count);
    // Sends nothing when the same effect went out last.
    void SetMode(uint8_t mode, uint8_t speed, uint8_t direction, rgb_color color);

private:
    AuraCoolerEffectMemory last_effect;
};
