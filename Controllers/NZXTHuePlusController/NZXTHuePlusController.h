#pragma once

#include "RGBControllerTypes.h"

#include <cstdint>
#include <memory>
#include <string>

class serial_port;

// The NZXT Hue+: two LED channels behind a USB serial port. Each packet
// carries at most 40 LEDs and is followed by a 5 ms pause.
class HuePlusController
{
public:
    static constexpr uint32_t CHANNELS             = 2;
    static constexpr uint32_t MAX_LEDS_PER_CHANNEL = 40;

    HuePlusController();
    ~HuePlusController();

    HuePlusController(const HuePlusController&)            = delete;
    HuePlusController& operator=(const HuePlusController&) = delete;

    // Opens the port at 256000 baud and asks both channels for their LEDs; a
    // port that does not open or answer gives 0 LEDs.
    void Initialize(const std::string& port_name);

    // The LEDs the hub reports on channel 1 or 2, 0 without a full reply.
    uint32_t GetLEDsOnChannel(uint8_t channel);

    // Channels count from 0 here (the adapter's zone index).
    void SetChannelLEDs(uint8_t channel, const rgb_color* colors, uint32_t count);
    void SetChannelEffect(uint8_t channel, uint8_t mode, uint8_t speed, bool direction, const rgb_color* colors,
                          uint32_t count);
    // One lighting packet of led_count LEDs (at most 40) from color_bytes.
    void SendPacket(uint8_t channel, uint8_t mode, bool direction, uint8_t color_idx, uint8_t speed, uint32_t led_count,
                    const uint8_t* color_bytes);

    std::string GetLocation() const;

    uint32_t channel_led_counts[CHANNELS] = {};

private:
    std::string                  port_name;
    std::unique_ptr<serial_port> serialport;
};
