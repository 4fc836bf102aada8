/*
 * Declares the headset's wire-level interface: setters that each send one report for one zone, so
 * lighting the whole device takes a call per zone.
 */
#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstdint>
#include <string>

// The G933 headset's two lighting zones, set with fixed HID++ long reports.
class LogitechG933Controller : public HidFamilyController
{
public:
    enum Zone : uint8_t
    {
        ZONE_LOGO  = 0,
        ZONE_STRIP = 1,
    };

    enum Mode : uint8_t
    {
        MODE_OFF    = 0,
        MODE_DIRECT = 1,
    };

    LogitechG933Controller(hid_device* handle, const char* path, std::string name);

    void SetZoneColor(uint8_t zone, uint8_t mode, uint8_t red, uint8_t green, uint8_t blue);
    void SetDirectMode(uint8_t zone);
    void SetOffMode(uint8_t zone);

private:
    // Reads a full long report from the pointer; do not pass a shorter buffer.
    void SendWithRetries(const uint8_t* report);
};
