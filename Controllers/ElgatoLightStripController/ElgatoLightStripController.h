#pragma once

#include "HsvColor.h"
#include "net_port.h"

#include <chrono>
#include <string>

// An Elgato Light Strip: one hue, saturation and brightness for the whole
// strip. The accessory information is read once, at construction.
class ElgatoLightStripController
{
public:
    // How long the accessory information may take to arrive, on the real clock.
    static constexpr int          REPLY_TIMEOUT_MS = 2000;
    static constexpr int          MAX_REPLY_BYTES  = 1024;
    // The strip takes a colour change only after this pause.
    static constexpr int          PRE_WAIT_MS      = 150;
    static constexpr int          MAX_BRIGHTNESS   = 100;

    explicit ElgatoLightStripController(const std::string& address);

    std::string GetName() const { return display_name; }
    std::string GetManufacturer() const { return "Elgato"; }
    std::string GetVersion() const { return firmware_version; }
    std::string GetSerial() const { return serial_number; }
    std::string GetLocation() const { return location; }

    static std::string AccessoryInfoRequest();
    static std::string BuildRequest(int hue, int saturation, int brightness);

    void SetColor(hsv_color color);
    void SetBrightness(int value);

private:
    // What the strip sent until it closed, the bound or `exchange_end`
    // passed or 1024 bytes came.
    std::string ReadReply(std::chrono::steady_clock::time_point exchange_end);
    void        ReadAccessoryInfo();

    std::string location;
    std::string firmware_version;
    std::string serial_number;
    std::string display_name;
    net_port    port;
    int         brightness = MAX_BRIGHTNESS;
};
