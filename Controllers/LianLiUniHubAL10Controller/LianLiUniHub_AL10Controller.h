#pragma once

// Lian Li Uni Hub AL with firmware v1.0 (0x0CF2:0xA101 over raw USB): four
// channels of up to four fans of 20 LEDs (8 inner, 12 outer), written through
// vendor control transfers. Setters only store; Synchronize sends it all.

#include "Controllers/LianLiUniHubController/LianLiUsbHubShadow.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstdint>
#include <string>

constexpr uint16_t LIANLI_UNI_HUB_AL10_PID = 0xA101;

struct LianLiUniHubAL10Channel
{
    static constexpr std::size_t FANS        = 4;
    static constexpr std::size_t LEDS        = FANS * 20;
    static constexpr std::size_t COLOR_BYTES = LEDS * 3;

    uint8_t                          index      = 0;
    // Fans minus one (0-3), 0xFF for a channel without LEDs.
    uint8_t                          fan_code   = 0;
    uint16_t                         led_register = 0;
    std::array<uint8_t, COLOR_BYTES> colors{};
    uint8_t                          mode       = 0x05;
    uint8_t                          speed      = 0xFE;
    uint8_t                          direction  = 0;
    uint8_t                          brightness = 0;
};

class LianLiUniHub_AL10Controller : public LianLiUsbHubShadow<LianLiUniHubAL10Channel>
{
public:
    LianLiUniHub_AL10Controller(libusb_device* device, const libusb_device_descriptor& descriptor);

    void SetChannelBrightness(std::size_t channel, uint8_t code) { Set(channel, &LianLiUniHubAL10Channel::brightness, code); }
    // Lays the colours out by the mode the channel holds at the time of the call.
    void SetChannelLEDs(std::size_t channel, const rgb_color* colors, std::size_t count);

    // 45 transfers of 5 ms each; nothing, and no wait, without a device. The
    // RGB-header and sync flags are not sent by this hub.
    void Synchronize();

private:
    void Write(uint16_t reg, std::span<const uint8_t> data);
};
