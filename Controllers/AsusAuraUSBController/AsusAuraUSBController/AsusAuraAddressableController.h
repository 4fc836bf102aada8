#pragma once

#include "AsusAuraUSBController.h"

// USB controllers with addressable headers only (the Aura Addressable
// controllers, the ROG AURA Terminal): one Addressable channel per header,
// effects as one EC 3B report per channel.
class AuraAddressableController : public AuraUSBController
{
public:
    AuraAddressableController(hid_device* dev_handle, const char* path, std::string dev_name);

    void SetChannelColors(uint8_t channel, const rgb_color* colors, uint32_t led_count) override;
    void SetChannelMode(uint8_t channel, uint8_t mode, uint8_t red, uint8_t green, uint8_t blue) override;
};
