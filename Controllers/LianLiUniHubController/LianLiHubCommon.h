#pragma once

// What the Lian Li Uni Hub generations share: the raw USB link of the hubs
// driven by vendor control transfers, their detection walk, the channel zones
// and the colour and code conversions.

#include "DetectionManager.h"
#include "RGBControllerHelpers.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

struct libusb_device;
struct libusb_device_handle;
struct libusb_device_descriptor;
class RGBController;

constexpr uint16_t LIANLI_USB_VID = 0x0CF2;

// Every hub has four fan channels.
constexpr std::size_t LIANLI_HUB_CHANNELS = 4;

// The open USB device of a hub and its identity strings. A device that does
// not open keeps a null handle and empty strings and sends nothing.
class LianLiUsbHubLink
{
public:
    LianLiUsbHubLink(libusb_device* device, const libusb_device_descriptor& descriptor);
    ~LianLiUsbHubLink();

    LianLiUsbHubLink(const LianLiUsbHubLink&)            = delete;
    LianLiUsbHubLink& operator=(const LianLiUsbHubLink&) = delete;

    bool IsOpen() const { return handle != nullptr; }
    // One vendor OUT control transfer to a hub register; the hub gives no
    // answer worth checking, so the result is not looked at.
    void WriteRegister(uint16_t reg, std::span<const uint8_t> data);

    const std::string& Version() const { return version; }
    // "USB: " and the port path, e.g. "USB: 1:4:2"; empty when unknown.
    const std::string& Location() const { return location; }
    const std::string& Serial() const { return serial; }

private:
    libusb_device_handle* handle = nullptr;
    std::string           version;
    std::string           location;
    std::string           serial;
};

typedef std::function<RGBController*(libusb_device*, const libusb_device_descriptor&)> LianLiUsbHubMaker;

// One adapter per present USB device 0x0CF2:product, built by `make`; nothing
// when libusb cannot be used. Takes the process's one libusb context.
DetectedControllers DetectLianLiUsbHubs(uint16_t product, const LianLiUsbHubMaker& make);

// Four linear zones "Channel 1" to "Channel 4" the user sizes up to leds_max,
// each LED valued with its channel index.
void SetupLianLiChannelZones(RGBController& device, uint32_t leds_max);

// Effect speed and brightness codes of mode values 0 to 4; 0x00 for any other.
uint8_t LianLiSpeedCode(uint32_t speed);
uint8_t LianLiBrightnessCode(uint32_t brightness);

// The hubs draw too much current on bright white: an even grey above 0x99 is
// held to 0x999999.
rgb_color LianLiWhiteLimit(rgb_color color);

// Three bytes at `at` in the hubs' wire order red, blue, green.
void PutLianLiRBG(uint8_t* at, rgb_color color);

// A mode with mode-specific colours that takes 0 to `max` of them and starts
// with `slots` black ones.
constexpr ModeSpec LianLiColorMode(const char* name, int32_t value, uint32_t flags, uint32_t max, uint32_t slots)
{
    return {name, value, flags | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT,
            max, slots, 0};
}
