#pragma once

// Lian Li Uni Hub AL (HID, report id 0xE0): four channels of up to four fans,
// each fan with an inner ring of 8 LEDs and an outer ring of 12.

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t LIANLI_UNI_HUB_AL_PID = 0xA101;

class LianLiUniHubALController : public HidFamilyController
{
public:
    static constexpr std::size_t FANS_PER_CHANNEL = 4;
    static constexpr std::size_t INNER_LEDS       = 8;
    static constexpr std::size_t OUTER_LEDS       = 12;
    static constexpr std::size_t LEDS_PER_FAN     = INNER_LEDS + OUTER_LEDS;
    static constexpr std::size_t LEDS_PER_CHANNEL = FANS_PER_CHANNEL * LEDS_PER_FAN;

    enum Ring : uint8_t
    {
        INNER_RING = 0,
        OUTER_RING = 1,
    };

    // The product id plays no part in the protocol.
    LianLiUniHubALController(hid_device* handle, const char* path, uint16_t product_id, std::string name);

    // The product string's text after its last '-', at most 4 characters
    // ("v1.7"); empty when it cannot be read.
    std::string GetFirmwareVersion();
    std::string GetSerialString();

    void SendFanCount(std::size_t channel, uint8_t fans);
    void SendEffect(std::size_t channel, Ring ring, uint8_t effect, uint8_t speed_code, uint8_t direction_code,
                    uint8_t brightness_code);

    // Direct colours for one channel, each scaled by `scale` (0 to 1). The
    // white limit is written back into `colors`. At most 80 LEDs are taken.
    void SetChannelLEDs(std::size_t channel, rgb_color* colors, std::size_t count, float scale);
    // A hardware effect for one channel; brightness and speed are mode values 0-4.
    void SetChannelMode(std::size_t channel, uint8_t effect, std::vector<rgb_color> colors, std::size_t last_fan,
                        bool outer_ring, uint32_t brightness, uint32_t speed, uint32_t direction);

private:
    void Send(const uint8_t* data, std::size_t size, std::size_t report_size);
    void SendColors(std::size_t channel, Ring ring, const uint8_t* data, std::size_t size);
};
