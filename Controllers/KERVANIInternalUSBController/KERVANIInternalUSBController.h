#pragma once

#include "RGBControllerTypes.h"
#include "hid/HidDevice.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

// First-version internal lighting controller of the brand's boards: two ARGB
// channels, driven by 16-byte output reports and a 302-byte colour feature report.
class KERVANIInternalUSBController
{
public:
    static constexpr uint16_t USB_VID = 0x0416;
    static constexpr uint16_t USB_PID = 0xA125;

    // The header takes at most 100 LEDs; the colour report has room for no more.
    static constexpr uint8_t  MAX_LEDS_PER_CHANNEL = 100;
    static constexpr uint8_t  CHANNEL_COUNT        = 2;

    enum Mode : uint8_t
    {
        MODE_OFF       = 16,
        MODE_STATIC    = 17,
        MODE_BREATHING = 18,
        MODE_STROBE    = 19,
        MODE_CYCLING   = 20,
        MODE_RANDOM    = 21,
        MODE_WAVE      = 23,
        MODE_WATER     = 25,
        MODE_DIRECT    = 32,
    };

    KERVANIInternalUSBController(hid_device* dev_handle, const char* path);
    ~KERVANIInternalUSBController();

    KERVANIInternalUSBController(const KERVANIInternalUSBController&)            = delete;
    KERVANIInternalUSBController& operator=(const KERVANIInternalUSBController&) = delete;

    // Channels are 1 and 2; any other channel is ignored.
    void        SetChannelLedCount(uint8_t count, uint8_t channel);
    // Sends at most `count` colours, and never more than the channel's LED count.
    void        SetChannelColors(const rgb_color* colors, std::size_t count, uint8_t channel);
    void        SetChannelMode(uint8_t channel, uint8_t mode, rgb_color color, uint8_t speed, uint8_t brightness,
                               uint8_t direction);

    std::string GetFirmwareVersion();
    std::string GetLocation();
    std::string GetDeviceName();

private:
    struct ChannelState
    {
        uint8_t led_count  = 0;
        uint8_t fixed      = 1;    // sent as byte 3 of every configuration report; meaning unknown
        uint8_t direction  = 0;
        uint8_t direct     = 0;
        uint8_t mode       = MODE_STATIC;
        uint8_t red        = 255;
        uint8_t green      = 255;
        uint8_t blue       = 255;
        uint8_t brightness = 255;
        uint8_t speed      = 128;
        // False after a configuration report failed: the device may not know
        // the count or the direct flag, so the next frame sends it again.
        bool    config_sent = true;
    };

    ChannelState* Channel(uint8_t channel);
    bool          SendChannelConfig(uint8_t channel, const ChannelState& state, uint8_t direct);
    bool          SendChannelEffect(uint8_t channel, const ChannelState& state);
    bool          SendChannelColors(uint8_t channel, const rgb_color* colors, std::size_t count);

    std::mutex    lock;
    HidDevice     dev;
    std::string   location;
    std::string   device_name;
    ChannelState  channels[CHANNEL_COUNT];
};
