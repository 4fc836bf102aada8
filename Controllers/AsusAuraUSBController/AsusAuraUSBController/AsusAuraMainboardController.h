#pragma once

#include "AsusAuraUSBController.h"

// The board's own USB lighting controller (Aura Motherboard, ROG Strix LC
// III): a Fixed channel for the board's LEDs and RGB headers when the table
// has one, then the addressable headers. Effects go out as an effect report
// and a colour report masked to the channel's LED positions.
class AuraMainboardController : public AuraUSBController
{
public:
    // Positions the colour report can address: 16 mask bits, 20 colour triples.
    static constexpr uint32_t MASK_POSITIONS  = 16;
    static constexpr uint32_t COLOR_POSITIONS = 20;

    AuraMainboardController(hid_device* dev_handle, const char* path, std::string dev_name);

    void SetChannelColors(uint8_t channel, const rgb_color* colors, uint32_t led_count) override;
    void SetChannelMode(uint8_t channel, uint8_t mode, uint8_t red, uint8_t green, uint8_t blue) override;

    // The effect report and, unless the mode is Direct (0xFF), the colour
    // report; `shutdown` 1 stores the effect in the device with SendCommit.
    void SendEffect(uint8_t channel, uint8_t mode, uint8_t red, uint8_t green, uint8_t blue, uint8_t shutdown);
    void SendCommit();

private:
    void SendColor(uint32_t start, uint32_t count, uint8_t red, uint8_t green, uint8_t blue, uint8_t shutdown);
};
