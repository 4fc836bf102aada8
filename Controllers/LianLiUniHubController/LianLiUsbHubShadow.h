#pragma once

// The register shadow the raw USB hubs keep: the link with its identity
// strings, the RGB-header and sync flags and the four channel records with
// their one-byte setters. Each hub's Synchronize writes it out its own way.

#include "LianLiHubCommon.h"

#include <array>
#include <cstdint>
#include <string>

template <class Channel>
class LianLiUsbHubShadow
{
public:
    static constexpr uint8_t NO_LEDS_FAN_CODE = 0xFF;

    std::string GetFirmwareVersion() const { return link.Version(); }
    std::string GetLocation() const { return link.Location(); }
    std::string GetSerial() const { return link.Serial(); }

    // Channels of 4 and above are ignored by every setter.
    void SetFanCode(std::size_t channel, uint8_t code) { Set(channel, &Channel::fan_code, code); }
    void SetChannelMode(std::size_t channel, uint8_t code) { Set(channel, &Channel::mode, code); }
    void SetChannelSpeed(std::size_t channel, uint8_t code) { Set(channel, &Channel::speed, code); }
    void SetChannelDirection(std::size_t channel, uint8_t code) { Set(channel, &Channel::direction, code); }

    void EnableRGBHeader() { rgb_header = true; }
    void DisableRGBHeader() { rgb_header = false; }
    void EnableSync() { sync = true; }
    void DisableSync() { sync = false; }

protected:
    LianLiUsbHubShadow(libusb_device* device, const libusb_device_descriptor& descriptor) : link(device, descriptor)
    {
        for(std::size_t n = 0; n < channels.size(); n++)
        {
            channels[n].index = static_cast<uint8_t>(n);
        }
    }

    Channel* ChannelAt(std::size_t channel) { return channel < channels.size() ? &channels[channel] : nullptr; }

    void Set(std::size_t channel, uint8_t Channel::*field, uint8_t value)
    {
        if(Channel* c = ChannelAt(channel))
        {
            c->*field = value;
        }
    }

    LianLiUsbHubLink                           link;
    bool                                       rgb_header = false;
    bool                                       sync       = false;
    std::array<Channel, LIANLI_HUB_CHANNELS>   channels;
};
