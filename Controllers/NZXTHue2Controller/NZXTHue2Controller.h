#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The NZXT Hue 2 family (hubs, Smart Device V2, motherboard headers, Kraken
// coolers): up to six RGB channels, each with up to six chained accessories.
class NZXTHue2Controller
{
public:
    static constexpr uint32_t MAX_CHANNELS             = 6;
    static constexpr uint32_t ACCESSORIES_PER_CHANNEL  = 6;
    // Two LED reports of 20 LEDs each reach a channel.
    static constexpr uint32_t MAX_LEDS_PER_CHANNEL     = 40;
    static constexpr uint32_t MAX_EFFECT_COLORS        = 18;
    static constexpr uint32_t MAX_ELITE_EFFECT_COLORS  = 16;

    // Takes ownership of the handle; performs the handshake and reads the
    // accessory list. At most MAX_CHANNELS channels are kept.
    NZXTHue2Controller(hid_device* dev_handle, uint32_t num_rgb_channels, const char* path, std::string name,
                       uint16_t product_id, bool elite);

    NZXTHue2Controller(const NZXTHue2Controller&)            = delete;
    NZXTHue2Controller& operator=(const NZXTHue2Controller&) = delete;

    void UpdateDeviceList();

    // Per-LED colours of one channel; at most MAX_LEDS_PER_CHANNEL are sent.
    void SetChannelLEDs(uint8_t channel, const rgb_color* colors, uint32_t count);
    // A hardware effect with the mode's colours (at most 18, 16 on the ELITE).
    void SetChannelEffect(uint8_t channel, uint8_t mode, uint8_t speed, bool direction, const rgb_color* colors,
                          uint32_t count);
    void SendEliteEffect(uint8_t channel, uint8_t mode, uint8_t speed, bool direction, uint32_t count,
                         const uint8_t* color_bytes);
    // LEDs 21 to 20 + count of a channel.
    void SendDirectContinuation(uint8_t channel, uint32_t count, const uint8_t* color_bytes);

    std::string GetFirmwareVersion() const;
    std::string GetLocation() const;
    std::string GetName() const;
    uint32_t    GetNumRGBChannels() const;
    uint16_t    GetProductID() const;
    std::string GetSerial();

    // Filled by UpdateDeviceList; a channel's total is the sum of its slots.
    uint32_t channel_led_counts[MAX_CHANNELS]                             = {};
    uint32_t accessory_types[MAX_CHANNELS][ACCESSORIES_PER_CHANNEL]       = {};
    uint32_t accessory_led_counts[MAX_CHANNELS][ACCESSORIES_PER_CHANNEL]  = {};

private:
    void Handshake();
    bool Send(const uint8_t* report, std::size_t size);

    HidReportDevice dev;
    std::string     firmware_version;
    std::string     name;
    uint16_t        product_id;
    bool            elite;
    uint32_t        num_rgb_channels;
};

// LEDs of an accessory by its id; 0 for an id not known.
uint32_t NZXTHue2AccessoryLEDs(uint32_t accessory_id);
