#include "AsusAuraAddressableController.h"

namespace
{
constexpr uint8_t CMD_EFFECT  = 0x3B;
}

AuraAddressableController::AuraAddressableController(hid_device* dev_handle, const char* path, std::string dev_name)
    : AuraUSBController(dev_handle, path, std::move(dev_name))
{
    uint8_t headers = ConfigByte(AURA_CONFIG_ADDRESSABLE_CHANNELS);
    for(uint8_t i = 0; i < headers; i++)
    {
        channels.push_back({1, i, 1, 0, AURA_CHANNEL_ADDRESSABLE});
    }
}

void AuraAddressableController::SetChannelColors(uint8_t channel, const rgb_color* colors, uint32_t led_count)
{
    SendChannelDirect(channel, colors, led_count);
}

void AuraAddressableController::SetChannelMode(uint8_t channel, uint8_t mode, uint8_t red, uint8_t green,
                                               uint8_t blue)
{
    if(channel >= channels.size())
    {
        return;
    }
    // Byte 2 is the channel's place in the list, not its effect channel.
    const uint8_t report[] = {REPORT_ID, CMD_EFFECT, channel, 0x00, mode, red, green, blue};
    WriteReport(report);
}
