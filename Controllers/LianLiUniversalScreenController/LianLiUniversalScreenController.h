#pragma once

#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct libusb_device_handle;

// The light around a display: addressable LEDs fed by 64-byte bulk packets of
// up to 20 colours each.
class LianLiUniversalScreenController
{
public:
    static constexpr std::size_t PACKET_SIZE      = 64;
    static constexpr std::size_t LEDS_PER_PACKET  = 20;
    // A packet names its first LED in one byte.
    static constexpr std::size_t MAX_LEDS         = 255;
    static constexpr unsigned    BULK_TIMEOUT_MS  = 25;

    // Takes ownership of the open handle (interface 0 claimed by the caller).
    explicit LianLiUniversalScreenController(libusb_device_handle* handle);
    ~LianLiUniversalScreenController();

    LianLiUniversalScreenController(const LianLiUniversalScreenController&)            = delete;
    LianLiUniversalScreenController& operator=(const LianLiUniversalScreenController&) = delete;

    // At least one packet; LEDs past MAX_LEDS are not sent.
    void SetLEDColours(const rgb_color* colours, std::size_t count);

    std::string GetFirmwareVersion() const { return ""; }
    std::string GetLocation() const { return "USB: " + location; }
    std::string GetSerial() const { return serial; }

private:
    libusb_device_handle* handle;
    std::string           location;
    std::string           serial;
};
