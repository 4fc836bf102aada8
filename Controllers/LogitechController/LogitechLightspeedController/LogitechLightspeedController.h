#pragma once

#include "Controllers/LogitechController/LogitechProtocolCommon.h"

#include <hidapi/hidapi.h>

#include <cstdint>
#include <memory>
#include <string>

// One Lightspeed or wired HID++ device reached through the common record; the
// record owns the handles and sends every request.
class LogitechLightspeedController
{
public:
    LogitechLightspeedController(hid_device* dev_handle, const char* path);
    ~LogitechLightspeedController();

    LogitechLightspeedController(const LogitechLightspeedController&)            = delete;
    LogitechLightspeedController& operator=(const LogitechLightspeedController&) = delete;

    std::string GetDeviceLocation();
    std::string GetSerialString();

    uint8_t SetZoneEffect(uint8_t effect, uint16_t speed, uint8_t zone, uint8_t red, uint8_t green, uint8_t blue,
                          uint8_t brightness);

    // Owned; the builder sets it (replacing an earlier attempt's).
    std::unique_ptr<LogitechHIDPPDevice> device;

private:
    hid_device* dev;    // held for reference only; the record closes it
    std::string location;
};
