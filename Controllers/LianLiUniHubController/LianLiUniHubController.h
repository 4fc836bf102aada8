#pragma once

// Lian Li Uni Hub (0x0CF2:0x7750): four fan channels of up to four fans of 16
// LEDs, reached through vendor control transfers. The object keeps a shadow of
// the hub's registers and writes all of it on every Synchronize.

#include "LianLiUsbHubShadow.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstdint>
#include <string>

constexpr uint16_t LIANLI_UNI_HUB_PID = 0x7750;

struct LianLiUniHubChannel
{
    static constexpr std::size_t LEDS        = 64;
    static constexpr std::size_t COLOR_BYTES = LEDS * 3;

    uint8_t                            index      = 0;
    uint8_t                            index_high = 0;
    // Fans minus one (0-3), 0xFF for a channel without LEDs.
    uint8_t                            fan_code   = 0;
    uint16_t                           led_register        = 0;
    uint16_t                           commit_register     = 0;
    uint16_t                           mode_register       = 0;
    uint16_t                           speed_register      = 0;
    uint16_t                           direction_register  = 0;
    uint16_t                           brightness_register = 0;
    std::array<uint8_t, COLOR_BYTES>   colors{};
    uint8_t                            mode       = 0x05;
    uint8_t                            speed      = 0;
    uint8_t                            direction  = 0;
    // Nothing changes it: the hub always gets 0.
    uint8_t                            brightness = 0;
};

class LianLiUniHubController : public LianLiUsbHubShadow<LianLiUniHubChannel>
{
public:
    LianLiUniHubController(libusb_device* device, const libusb_device_descriptor& descriptor);

    void SetChannelLEDs(std::size_t channel, const rgb_color* colors, std::size_t count);

    // Writes the whole shadow: up to 38 transfers, 10 or 11 of them commits
    // of 5 ms each.
    void Synchronize();

private:
    void Commit(uint16_t reg);
};
