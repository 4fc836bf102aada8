#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstdint>
#include <string>

// The Tecknet M008 mouse: one logo LED, set by a 16-byte feature report that
// carries the whole lighting state, resent on every change.
class TecknetController : public HidFamilyController
{
public:
    // The name is the device's manufacturer and product strings, or
    // `fallback_name` when neither can be read.
    TecknetController(hid_device* handle, const char* path, std::string fallback_name);

    // Stores the colour (the mouse takes it inverted) and sends the state.
    void SetColor(uint8_t red, uint8_t green, uint8_t blue);
    void SetMode(uint8_t mode, uint8_t speed, uint8_t brightness);

private:
    void SendState();

    uint8_t mode       = 0x00;
    uint8_t speed      = 0x02;
    uint8_t brightness = 0x03;
    // Black as the mouse takes it, until the first SetColor.
    uint8_t red        = 0xFF;
    uint8_t green      = 0xFF;
    uint8_t blue       = 0xFF;
};
